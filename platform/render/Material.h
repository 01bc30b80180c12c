/*
 * Gives typed access by name to one list of values keyed by id: the setters end in set(int,
 * ShaderValue) and the getters in find(). The main texture and colour calls are the same ones with
 * fixed names. A backend skips the names and reads ids through find() and values().
 */
#pragma once
// A shader (by name) and named property values: floats, integers, vectors, colours, matrices and
// textures, each with a scale and offset ("<name>_ST" for the shader). Copying a material copies its
// values; textures are shared. Main thread only.
#include "platform/math/MathTypes.h"
#include "platform/render/Shader.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

class Texture;

class Material {
public:
    explicit Material(std::string_view shaderName);
    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material& other);
    Material& operator=(const Material& other);
    ~Material();

    // Materials alive in the process, copies included.
    static std::int64_t liveCount();

    std::string name;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    // Changes only the shader: the property values and a queue set by setRenderQueue() stay.
    void setShader(std::shared_ptr<Shader> s);
    void setShader(std::string_view shaderName) { setShader(Shader::find(shaderName)); }

    // -1 means the shader's queue.
    int renderQueue() const { return queue_ >= 0 ? queue_ : shader_->renderQueue(); }
    // Any negative number hands the choice back to the shader, not just -1; 0 counts as a set
    // queue.
    void setRenderQueue(int q) { queue_ = q; }

    void setFloat(std::string_view prop, float v) { set(Shader::propertyToID(prop), v); }
    void setInt(std::string_view prop, int v) { set(Shader::propertyToID(prop), v); }
    void setVector(std::string_view prop, const Vector4& v) { set(Shader::propertyToID(prop), v); }
    // Stored as a vector, so getVector() reads the same entry, and setting either kind under one
    // name replaces the other.
    void setColor(std::string_view prop, const Color& c) { setVector(prop, Vector4(c.r, c.g, c.b, c.a)); }
    void setMatrix(std::string_view prop, const Matrix4x4& m) { set(Shader::propertyToID(prop), m); }
    void setTexture(std::string_view prop, std::shared_ptr<Texture> t);
    void set(int id, ShaderValue v);

    // Tells whether an entry exists, so it is also true for a texture set to null.
    bool hasProperty(std::string_view prop) const { return find(Shader::propertyToID(prop)) != nullptr; }
    float getFloat(std::string_view prop) const;
    int getInt(std::string_view prop) const;
    Vector4 getVector(std::string_view prop) const;
    Color getColor(std::string_view prop) const;
    std::shared_ptr<Texture> getTexture(std::string_view prop) const;

    void setTextureScale(std::string_view prop, Vector2 scale);
    void setTextureOffset(std::string_view prop, Vector2 offset);
    Vector2 getTextureScale(std::string_view prop) const;
    Vector2 getTextureOffset(std::string_view prop) const;

    // "_MainTex" and "_Color".
    std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureScale() const { return getTextureScale("_MainTex"); }
    void setMainTextureScale(Vector2 s) { setTextureScale("_MainTex", s); }
    Vector2 mainTextureOffset() const { return getTextureOffset("_MainTex"); }
    void setMainTextureOffset(Vector2 o) { setTextureOffset("_MainTex", o); }
    Color color() const { return getColor("_Color"); }
    void setColor(const Color& c) { setColor("_Color", c); }

    // ---- backend use
    const ShaderValue* find(int id) const;
    // Adding a new id can reallocate the list, so iterators into it and pointers from find() must
    // not be kept across set().
    const std::vector<std::pair<int, ShaderValue>>& values() const { return values_; }

private:
    // Scale in x and y, offset in z and w.
    Vector4 scaleOffset(std::string_view texture) const;

    std::shared_ptr<Shader> shader_;
    int queue_ = -1;
    std::vector<std::pair<int, ShaderValue>> values_; // few entries: a flat list beats a map
};

} // namespace plat
