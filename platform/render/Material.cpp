/*
 * Keeps property values in a flat list keyed by property id, with names turned into ids on each
 * call. set() replaces the entry of the same id or appends one, so an id appears at most once. The
 * getters go through find() and give zeros or a null texture where nothing was set, without adding
 * an entry.
 */
#include "platform/render/Material.h"

#include "platform/render/Texture.h"

#include <atomic>

namespace plat {
namespace {
std::atomic<std::int64_t> gLiveMaterials{0};
} // namespace

Material::Material(std::string_view shaderName) : Material(Shader::find(shaderName)) {}
// A null shader becomes the error shader, here and in setShader(), so renderQueue() has one to
// ask.
Material::Material(std::shared_ptr<Shader> shader)
    : shader_(shader ? std::move(shader) : Shader::errorShader()) {
    ++gLiveMaterials;
}
// Written out so that copies are counted like other materials, since the destructor subtracts each
// one. A new member must be added here by hand; the defaulted assignment picks it up by itself.
Material::Material(const Material& o)
    : name(o.name), shader_(o.shader_), queue_(o.queue_), values_(o.values_) {
    ++gLiveMaterials;
}
Material& Material::operator=(const Material& o) = default;
Material::~Material() {
    --gLiveMaterials;
}

std::int64_t Material::liveCount() {
    return gLiveMaterials.load();
}

void Material::setShader(std::shared_ptr<Shader> s) {
    shader_ = s ? std::move(s) : Shader::errorShader();
}

void Material::set(int id, ShaderValue v) {
    for (auto& [k, val] : values_)
        if (k == id) {
            val = std::move(v);
            return;
        }
    values_.emplace_back(id, std::move(v));
}

const ShaderValue* Material::find(int id) const {
    for (auto& [k, v] : values_)
        if (k == id) return &v;
    return nullptr;
}

void Material::setTexture(std::string_view prop, std::shared_ptr<Texture> t) {
    set(Shader::propertyToID(prop), std::move(t));
}

float Material::getFloat(std::string_view prop) const {
    const ShaderValue* v = find(Shader::propertyToID(prop));
    return v ? shaderValueFloat(*v) : 0.f;
}
int Material::getInt(std::string_view prop) const {
    const ShaderValue* v = find(Shader::propertyToID(prop));
    return v ? shaderValueInt(*v) : 0;
}
Vector4 Material::getVector(std::string_view prop) const {
    const ShaderValue* v = find(Shader::propertyToID(prop));
    return v ? shaderValueVector(*v) : Vector4(0.f);
}
Color Material::getColor(std::string_view prop) const {
    Vector4 v = getVector(prop);
    return {v.x, v.y, v.z, v.w};
}
std::shared_ptr<Texture> Material::getTexture(std::string_view prop) const {
    const ShaderValue* v = find(Shader::propertyToID(prop));
    if (!v) return nullptr;
    // A value of another kind under this name gives null.
    if (auto* t = std::get_if<std::shared_ptr<Texture>>(v)) return *t;
    return nullptr;
}

// Unset means scale 1 and offset 0, which leaves the texture as it is.
Vector4 Material::scaleOffset(std::string_view texture) const {
    const ShaderValue* v = find(Shader::propertyToID(std::string(texture) + "_ST"));
    return v ? shaderValueVector(*v) : Vector4(1, 1, 0, 0);
}

// Keeps the stored offset: scale (2, 3) on an untouched "_MainTex" stores (2, 3, 0, 0) under
// "_MainTex_ST".
void Material::setTextureScale(std::string_view prop, Vector2 scale) {
    Vector4 st = scaleOffset(prop);
    setVector(std::string(prop) + "_ST", Vector4(scale.x, scale.y, st.z, st.w));
}
void Material::setTextureOffset(std::string_view prop, Vector2 offset) {
    Vector4 st = scaleOffset(prop);
    setVector(std::string(prop) + "_ST", Vector4(st.x, st.y, offset.x, offset.y));
}
Vector2 Material::getTextureScale(std::string_view prop) const {
    Vector4 st = scaleOffset(prop);
    return {st.x, st.y};
}
Vector2 Material::getTextureOffset(std::string_view prop) const {
    Vector4 st = scaleOffset(prop);
    return {st.z, st.w};
}

} // namespace plat
