/*
 * Draws cameras and full-screen blits with OpenGL 3.3 and reads pixels back. GL objects are made
 * on first use: meshFor, textureFor, targetFor and programFor look for a cached object, build or
 * refill it if needed, and hand it to the draw code. Meshes and textures carry their GL object as
 * a resource tagged with the backend that made it, while programs sit in a map by shader id.
 * Resource destructors make no GL call but queue names in a shared graveyard, emptied in
 * beginFrame and in the backend's destructor. beginFrame comes first, as it stores the size that
 * blits and reads use.
 */
#include "platform/render/GlRenderBackend.h"

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <unordered_map>

namespace plat {
namespace {

// GL names freed by resources whose owner may go at any time; deleted with the context current.
struct Graveyard {
    // Names of 0 may be queued too, since the destructors push their fields without looking;
    // buryDead drops them.
    std::vector<GLuint> buffers, arrays, textures, framebuffers;
};

// Holds the graveyard and the stats by shared_ptr, so the destructor still has somewhere to write
// if the mesh outlives the backend.
struct GlMesh final : GpuResource {
    std::shared_ptr<Graveyard> graveyard;
    std::shared_ptr<RenderStats> stats;
    // The vbo index is also the attribute location: 0 position, 1 normal, 2 UV, 3 colour, 4
    // tangent. It must agree with the glBindAttribLocation calls in build.
    GLuint vao = 0, vbo[5] = {0, 0, 0, 0, 0}, ebo = 0;
    GLsizei indexCount = 0;
    // Which optional streams the last upload had. renderCamera supplies a constant value for a
    // missing one.
    bool hasNormals = false, hasUV = false, hasColors = false, hasTangents = false;
    GlMesh(std::shared_ptr<Graveyard> g, std::shared_ptr<RenderStats> s)
        : graveyard(std::move(g)), stats(std::move(s)) {
        ++stats->gpuMeshes;
    }
    ~GlMesh() override {
        --stats->gpuMeshes;
        // Deleting here would need a current context, which a destructor run from elsewhere cannot
        // count on, so the names are queued.
        graveyard->arrays.push_back(vao);
        for (GLuint b : vbo)
            graveyard->buffers.push_back(b);
        graveyard->buffers.push_back(ebo);
    }
};

struct GlTexture final : GpuResource {
    std::shared_ptr<Graveyard> graveyard;
    std::shared_ptr<RenderStats> stats;
    GLuint id = 0;
    // The sampler settings last sent to GL. textureFor compares them with the texture's own, so a
    // changed filter or wrap mode is applied without sending the pixels again.
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Repeat;
    // True once the present pixels have a mip chain; a new upload resets it, because the old
    // smaller levels no longer match.
    bool mipmaps = false;
    GlTexture(std::shared_ptr<Graveyard> g, std::shared_ptr<RenderStats> s)
        : graveyard(std::move(g)), stats(std::move(s)) {
        ++stats->gpuTextures;
    }
    ~GlTexture() override {
        --stats->gpuTextures;
        graveyard->textures.push_back(id);
    }
};

// The GPU side of a render texture: a framebuffer with a colour texture and a depth texture.
struct GlRenderTexture final : GpuResource {
    std::shared_ptr<Graveyard> graveyard;
    std::shared_ptr<RenderStats> stats;
    // color or depth stays 0 when the render texture lacks that part, and textureFor relies on
    // this for depth.
    GLuint fbo = 0, color = 0, depth = 0;
    GlRenderTexture(std::shared_ptr<Graveyard> g, std::shared_ptr<RenderStats> s)
        : graveyard(std::move(g)), stats(std::move(s)) {
        // Counts as one texture in the stats, even with both a colour and a depth attachment.
        ++stats->gpuTextures;
    }
    ~GlRenderTexture() override {
        --stats->gpuTextures;
        graveyard->framebuffers.push_back(fbo);
        graveyard->textures.push_back(color);
        graveyard->textures.push_back(depth);
    }
};

// Uniforms the backend fills by itself from the pass, the model matrix or RenderSettings. None
// marks one whose value is looked up in the material, the globals and the shader defaults.
enum class Builtin {
    None,
    ObjectToWorld,
    WorldToObject,
    MatrixV,
    MatrixP,
    MatrixVP,
    MatrixInvVP,
    CameraPos,
    Time,
    ScreenParams,
    FogColor,
    FogParams
};

// A linear search is enough, as build calls this once per uniform after linking and stores the
// answer; drawing never compares names.
Builtin builtinFor(std::string_view n) {
    static const std::pair<std::string_view, Builtin> table[] = {
        {"vl_ObjectToWorld", Builtin::ObjectToWorld},
        {"vl_WorldToObject", Builtin::WorldToObject},
        {"vl_MatrixV", Builtin::MatrixV},
        {"vl_MatrixP", Builtin::MatrixP},
        {"vl_MatrixVP", Builtin::MatrixVP},
        {"vl_MatrixInvVP", Builtin::MatrixInvVP},
        {"vl_WorldSpaceCameraPos", Builtin::CameraPos},
        {"vl_Time", Builtin::Time},
        {"vl_ScreenParams", Builtin::ScreenParams},
        {"vl_FogColor", Builtin::FogColor},
        {"vl_FogParams", Builtin::FogParams},
    };
    for (auto& [name, b] : table)
        if (name == n) return b;
    return Builtin::None;
}

// One active uniform of a linked program, with all that bindUniforms needs worked out beforehand.
struct Uniform {
    GLint location;
    GLenum type;
    int property;
    Builtin builtin;
    bool scaleOffset; // "<texture>_ST": defaults to (1, 1, 0, 0)
    // Texture unit fixed at link time, counting up from 0 in the order GL lists the samplers; -1
    // for everything else.
    int unit;         // samplers
};

// An id of 0 means the build failed or has not run. Code that draws scene items or blits tests for
// it.
struct Program {
    GLuint id = 0;
    std::vector<Uniform> uniforms;
};

// Values shared by all draws of one pass; the model matrix is passed to bindUniforms separately
// because it differs per item.
struct PassValues {
    Matrix4x4 view, proj, vp, invVP;
    Vector3 cameraPos;
    Vector4 time, screen;
};

GLenum depthFunc(DepthTest t) {
    switch (t) {
    case DepthTest::Less:
        return GL_LESS;
    case DepthTest::LessEqual:
        return GL_LEQUAL;
    case DepthTest::Equal:
        return GL_EQUAL;
    case DepthTest::Greater:
        return GL_GREATER;
    case DepthTest::Always:
        return GL_ALWAYS;
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new enumerator is not handled.
    return GL_LEQUAL;
}

std::string shaderLog(GLuint s) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // GL's length counts the closing null and is 0 when there is no log, so at least one byte is
    // kept for a valid buffer.
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    // Strips the null and trailing newlines, so that "bad\n\0" becomes "bad" and fits on one log
    // line.
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// Same as shaderLog, but for link messages, which GL keeps on the program and reads through
// separate calls.
std::string programLog(GLuint p) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(p, len, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

} // namespace

// Holds the GL state behind the public class. The helpers below expect the context to be current,
// and several leave their own bindings behind, as noted on each.
struct GlRenderBackend::Impl {
    GlRenderBackend* self;
    // Framebuffer that stands for the screen here. It may be a non-zero name given by the host, so
    // code that returns to the screen binds this and not 0.
    GLuint fbo = 0;
    int width = 0, height = 0;
    std::shared_ptr<Graveyard> graveyard = std::make_shared<Graveyard>();
    std::unordered_map<std::uint64_t, Program> programs; // by shader id; failed ones hold the error program
    Program errorProgram;
    // A 1x1 white texture, sampled wherever a texture is missing or was refused.
    GLuint white = 0;
    // A vertex array with no attributes. The core profile refuses to draw with none bound, even
    // when the vertex shader makes its positions from gl_VertexID.
    GLuint emptyVao = 0;
    GLint maxTextureSize = 0;

    // Deletes the queued names. It must run with the context current and outside a pass, so
    // beginFrame and the backend's destructor call it.
    void buryDead() {
        auto& g = *graveyard;
        std::erase(g.buffers, 0u);
        std::erase(g.arrays, 0u);
        std::erase(g.textures, 0u);
        std::erase(g.framebuffers, 0u);
        // Framebuffers go before textures, so no queued framebuffer still holds an attachment when
        // that texture is deleted.
        if (!g.framebuffers.empty())
            glDeleteFramebuffers(static_cast<GLsizei>(g.framebuffers.size()), g.framebuffers.data());
        g.framebuffers.clear();
        if (!g.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(g.buffers.size()), g.buffers.data());
        if (!g.arrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(g.arrays.size()), g.arrays.data());
        if (!g.textures.empty()) glDeleteTextures(static_cast<GLsizei>(g.textures.size()), g.textures.data());
        g.buffers.clear();
        g.arrays.clear();
        g.textures.clear();
    }

    // Empty string on success.
    std::string build(const std::string& source, Program& out) {
        auto compile = [&](GLenum stage, const char* define, GLuint& shader) -> std::string {
            const std::string text =
                std::string("#version 330 core\n#define ") + define + "\n#line 1\n" + source;
            shader = glCreateShader(stage);
            const char* src = text.c_str();
            glShaderSource(shader, 1, &src, nullptr);
            glCompileShader(shader);
            GLint ok = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            return ok ? std::string() : std::string(define) + ": " + shaderLog(shader);
        };
        GLuint vs = 0, fs = 0;
        std::string err = compile(GL_VERTEX_SHADER, "VERTEX", vs);
        // When the vertex stage fails, the fragment stage is skipped and fs stays 0, which
        // glDeleteShader ignores.
        if (err.empty()) err = compile(GL_FRAGMENT_SHADER, "FRAGMENT", fs);
        if (!err.empty()) {
            glDeleteShader(vs);
            glDeleteShader(fs);
            return err;
        }
        GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        // Locations take effect at link time, so these calls must come before glLinkProgram. They
        // match the vbo slots of GlMesh, which lets any mesh be drawn with any program without a
        // new vertex array.
        glBindAttribLocation(p, 0, "vl_Vertex");
        glBindAttribLocation(p, 1, "vl_Normal");
        glBindAttribLocation(p, 2, "vl_TexCoord0");
        glBindAttribLocation(p, 3, "vl_Color");
        glBindAttribLocation(p, 4, "vl_Tangent");
        glBindFragDataLocation(p, 0, "vl_FragColor");
        glLinkProgram(p);
        // The shaders are still attached, so GL only marks them and frees them together with the
        // program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            err = "link: " + programLog(p);
            glDeleteProgram(p);
            return err;
        }
        out.id = p;
        out.uniforms.clear();
        // glUniform1i below writes to the program in use, so this one must be current while
        // sampler units are handed out.
        glUseProgram(p);
        GLint count = 0;
        glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
        int unit = 0;
        for (GLint i = 0; i < count; ++i) {
            char name[256];
            GLsizei len = 0;
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
            std::string n(name, static_cast<std::size_t>(len));
            // GL reports an array under its first element; "_Lights[0]" is stored as "_Lights",
            // the name a material would set.
            if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
            const GLint loc = glGetUniformLocation(p, n.c_str());
            if (loc < 0) continue; // in a uniform block
            Uniform u{loc,
                      type,
                      Shader::propertyToID(n),
                      builtinFor(n),
                      n.size() > 3 && n.compare(n.size() - 3, 3, "_ST") == 0,
                      -1};
            if (type == GL_SAMPLER_2D) {
                u.unit = unit++;
                // The unit is stored in the program and never changes, so bindUniforms only has to
                // bind textures to units. Two samplers get units 0 and 1.
                glUniform1i(loc, u.unit);
            }
            out.uniforms.push_back(u);
        }
        glUseProgram(0);
        return {};
    }

    // Gives the program for a shader, building it at first request. A failure is cached as well,
    // with id 0, so it is reported once and not retried at each draw; the error program is
    // returned in its place.
    const Program& programFor(const Shader& shader) {
        if (shader.isErrorShader()) return errorProgram;
        auto it = programs.find(shader.id());
        if (it != programs.end()) return it->second.id ? it->second : errorProgram;
        Program prog;
        // The error is passed back to the shader, and `prog` is stored below either way.
        if (std::string err = build(shader.source(), prog); !err.empty()) shader.reportGpuFailure(err);
        const Program& stored =
            programs.emplace(shader.id(), std::move(prog)).first->second; // nodes stay put
        return stored.id ? stored : errorProgram;
    }

    // Sets sampling for a render target attachment and leaves the texture bound. Trilinear becomes
    // plain linear here, because targets get no mipmaps and a mipmap filter would make the texture
    // incomplete.
    static void setTargetSampler(GLuint tex, const Texture& t) {
        glBindTexture(GL_TEXTURE_2D, tex);
        const GLint f = t.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        const GLint wrap = t.wrapMode() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // The framebuffer of a render texture, made at its first use.
    GlRenderTexture* targetFor(const RenderTexture& rt) {
        GpuResource* r = rt.gpuResource();
        // A resource made by another backend belongs to that backend's GL names, so it is replaced
        // and not reused.
        if (r && r->backend == self) return r->refused ? nullptr : static_cast<GlRenderTexture*>(r);
        auto res = std::make_unique<GlRenderTexture>(graveyard, self->stats_);
        res->backend = self;
        GlRenderTexture* g = res.get();
        // Zero-sized textures would leave the framebuffer incomplete, so each side is at least 1.
        const int w = std::max(rt.width(), 1), h = std::max(rt.height(), 1);
        // This can run in the middle of a pass, when a material first samples a render texture.
        // The bindings are saved and put back below; otherwise the remaining draws of the pass
        // would land in the new framebuffer.
        GLint lastTex = 0, lastFbo = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTex);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &lastFbo);
        glGenFramebuffers(1, &g->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
        if (rt.hasColor()) {
            glGenTextures(1, &g->color);
            glBindTexture(GL_TEXTURE_2D, g->color);
            if (rt.colorFormat() == RenderTextureFormat::RGB565)
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, w, h, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            setTargetSampler(g->color, rt);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->color, 0);
        } else {
            // With no colour attachment, the draw and read buffers must be switched off, or some
            // drivers report the framebuffer as incomplete.
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        }
        if (rt.hasDepth()) {
            glGenTextures(1, &g->depth);
            glBindTexture(GL_TEXTURE_2D, g->depth);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                         nullptr);
            // Comparison is off so that an ordinary sampler2D reads the stored depth value.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
            setTargetSampler(g->depth, rt);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g->depth, 0);
        }
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTex));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(lastFbo));
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            logErrorF("Render texture \"{}\" of {}x{} cannot be drawn into here (status 0x{:x})", rt.name, w,
                      h, status);
            // The object stays attached to the render texture as a marker, and its GL names are
            // queued when it is destroyed.
            res->refused = true;
        }
        // Ownership moves to the render texture; `g` still points at the same object, so it can be
        // returned.
        rt.setGpuResource(std::move(res));
        return g->refused ? nullptr : g;
    }

    // The GL texture to sample for `t` (white when there is nothing drawable).
    GLuint textureFor(const Texture* t) {
        if (!t || !t->alive()) return white;
        if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
            GlRenderTexture* g = targetFor(*rt);
            if (!g) return white;
            // A depth-only render texture is sampled through its depth attachment.
            return rt->hasColor() ? g->color : g->depth;
        }
        if (auto* view = dynamic_cast<const RenderTextureDepth*>(t)) {
            RenderTexture* owner = view->owner();
            GlRenderTexture* g = owner ? targetFor(*owner) : nullptr;
            return g && g->depth ? g->depth : white;
        }
        GpuResource* r = t->gpuResource();
        // The version is compared so that edited pixels are sent again. The refused test must come
        // before the cast, because a refused entry is a plain GpuResource and not a GlTexture.
        if (r && r->backend == self && r->version == t->version()) {
            if (r->refused) return white;
            auto* g = static_cast<GlTexture*>(r);
            if (g->filter != t->filterMode() || g->wrap != t->wrapMode()) {
                glBindTexture(GL_TEXTURE_2D, g->id);
                setSampler(*g, t);
            }
            return g->id;
        }
        // An outdated GlTexture is refilled under the same GL name. After a refusal there is
        // nothing to refill, so a new one is made.
        GlTexture* g = (r && r->backend == self && !r->refused) ? static_cast<GlTexture*>(r) : nullptr;
        // Both formats take four bytes per texel, RGBA8 as four bytes and R32F as one float. A
        // 64x32 texture therefore needs 8192 bytes, and any other size means the pixels are not
        // there to send.
        const std::size_t want =
            static_cast<std::size_t>(t->width()) * static_cast<std::size_t>(t->height()) * 4;
        // Keeps showing the earlier upload if there is one, rather than turning white.
        if (want == 0 || t->pixelData().size() != want) return g ? g->id : white; // no CPU pixels to send
        if (t->width() > maxTextureSize || t->height() > maxTextureSize) {
            logErrorF("Texture \"{}\" of {}x{} is larger than this GPU allows ({})", t->name, t->width(),
                      t->height(), maxTextureSize);
            auto res = std::make_unique<GpuResource>();
            res->backend = self;
            // The refusal holds for this version only; a changed texture is tried again, and an
            // unchanged one is not logged at every draw.
            res->version = t->version();
            res->refused = true;
            t->setGpuResource(std::move(res));
            return white;
        }
        if (!g) {
            auto res = std::make_unique<GlTexture>(graveyard, self->stats_);
            res->backend = self;
            glGenTextures(1, &res->id);
            g = res.get();
            t->setGpuResource(std::move(res));
        }
        glBindTexture(GL_TEXTURE_2D, g->id);
        // Rows of four-byte texels are multiples of 4 long, so this alignment adds no padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (t->format() == TextureFormat::R32F)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, t->width(), t->height(), 0, GL_RED, GL_FLOAT,
                         t->pixelData().data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t->pixelData().data());
        g->version = t->version();
        // glTexImage2D replaced level 0 only. Clearing the flag makes setSampler rebuild the chain
        // for a trilinear texture.
        g->mipmaps = false;
        setSampler(*g, t);
        ++self->stats_->textureUploads;
        // Comes last, once the pixels have been read and the version recorded.
        t->uploaded();
        return g->id;
    }

    // With the texture bound.
    void setSampler(GlTexture& g, const Texture* t) {
        if (t->filterMode() == FilterMode::Trilinear && !g.mipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
            g.mipmaps = true;
        }
        const GLint minF = t->filterMode() == FilterMode::Point      ? GL_NEAREST
                           : t->filterMode() == FilterMode::Bilinear ? GL_LINEAR
                                                                     : GL_LINEAR_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        t->filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = t->wrapMode() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.filter = t->filterMode();
        g.wrap = t->wrapMode();
    }

    // Null when the mesh cannot be drawn.
    GlMesh* meshFor(const Mesh& m) {
        GpuResource* r = m.gpuResource();
        // As with textures, `refused` is tested before the cast, since a refused mesh holds a
        // plain GpuResource.
        if (r && r->backend == self && r->version == m.version())
            return r->refused ? nullptr : static_cast<GlMesh*>(r);
        if (std::string bad = m.validate(); !bad.empty()) {
            logErrorF("Mesh \"{}\" not drawn: {}", m.name, bad);
            auto res = std::make_unique<GpuResource>();
            res->backend = self;
            // Recording the version keeps a bad mesh from being validated and logged at each draw,
            // while an edit gives it another chance.
            res->version = m.version();
            res->refused = true;
            m.setGpuResource(std::move(res));
            return nullptr;
        }
        GlMesh* g = (r && r->backend == self && !r->refused) ? static_cast<GlMesh*>(r) : nullptr;
        if (!g) {
            auto res = std::make_unique<GlMesh>(graveyard, self->stats_);
            res->backend = self;
            glGenVertexArrays(1, &res->vao);
            glGenBuffers(5, res->vbo);
            glGenBuffers(1, &res->ebo);
            g = res.get();
            m.setGpuResource(std::move(res));
        }
        // Attribute settings and the index buffer binding are recorded in the bound vertex array,
        // so it has to be bound before any of the calls below.
        glBindVertexArray(g->vao);
        auto upload = [&](int slot, const void* data, std::size_t bytes, GLint comps) {
            const GLuint loc = static_cast<GLuint>(slot);
            // The array may still be enabled from an earlier version of the mesh that had this
            // stream. Disabling it makes the shader read the constant set in renderCamera instead
            // of old data.
            if (bytes == 0) {
                glDisableVertexAttribArray(loc);
                return false;
            }
            glBindBuffer(GL_ARRAY_BUFFER, g->vbo[slot]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
            glEnableVertexAttribArray(loc);
            // A stride of 0 means tightly packed, which fits the plain vectors uploaded here.
            glVertexAttribPointer(loc, comps, GL_FLOAT, GL_FALSE, 0, nullptr);
            return true;
        };
        upload(0, m.vertexData().data(), m.vertexData().size() * sizeof(Vector3), 3);
        g->hasNormals = upload(1, m.normalData().data(), m.normalData().size() * sizeof(Vector3), 3);
        g->hasUV = upload(2, m.uvData().data(), m.uvData().size() * sizeof(Vector2), 2);
        g->hasColors = upload(3, m.colorData().data(), m.colorData().size() * sizeof(Color), 4);
        g->hasTangents = upload(4, m.tangentData().data(), m.tangentData().size() * sizeof(Vector4), 4);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m.indexData().size() * sizeof(std::uint32_t)),
                     m.indexData().data(), GL_STATIC_DRAW);
        // Unbound before anything else touches the index buffer binding, which would otherwise be
        // written into this mesh's vertex array.
        glBindVertexArray(0);
        // Kept here because drawing uses the count without going back to the mesh data.
        g->indexCount = static_cast<GLsizei>(m.indexData().size());
        g->version = m.version();
        ++self->stats_->meshUploads;
        m.uploaded();
        return g;
    }

    // Sets every state field the shader describes, without assuming what the last draw left, so
    // draws can come in any order.
    void applyState(const RenderState& s) {
        if (s.blend == BlendMode::Off) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the target's coverage stays right. Source alpha
            // 0.5 over an opaque target gives 0.5 + 1 * 0.5 = 1; the colour factors would give 0.5
            // * 0.5 + 0.5 = 0.75.
            if (s.blend == BlendMode::Alpha)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        }
        glDepthMask(s.zwrite ? GL_TRUE : GL_FALSE);
        // Stays on even for DepthTest::Always, since GL writes no depth at all while the test is
        // disabled.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(depthFunc(s.ztest));
        if (s.cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }

    // Fills all uniforms of `prog`, which must already be in use. Values persist in a program
    // between draws, so a uniform with no value gets a default and does not keep the one from the
    // previous material.
    void bindUniforms(const Program& prog, const Shader& shader, const Material* mat, const PassValues& pv,
                      const Matrix4x4& model) {
        for (const Uniform& u : prog.uniforms) {
            if (u.builtin != Builtin::None) {
                switch (u.builtin) {
                case Builtin::ObjectToWorld:
                    glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(model));
                    break;
                case Builtin::WorldToObject: {
                    const Matrix4x4 inv = glm::inverse(model);
                    glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(inv));
                    break;
                }
                case Builtin::MatrixV:
                    glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(pv.view));
                    break;
                case Builtin::MatrixP:
                    glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(pv.proj));
                    break;
                case Builtin::MatrixVP:
                    glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(pv.vp));
                    break;
                case Builtin::MatrixInvVP:
                    glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(pv.invVP));
                    break;
                case Builtin::CameraPos:
                    setVector(u, Vector4(pv.cameraPos, 1.f));
                    break;
                case Builtin::Time:
                    setVector(u, pv.time);
                    break;
                case Builtin::ScreenParams:
                    setVector(u, pv.screen);
                    break;
                case Builtin::FogColor: {
                    const Color c = RenderSettings::fogColor;
                    setVector(u, Vector4(c.r, c.g, c.b, c.a));
                    break;
                }
                case Builtin::FogParams:
                    setVector(u, Vector4(RenderSettings::fog ? 1.f : 0.f, RenderSettings::fogStartDistance,
                                         RenderSettings::fogEndDistance, 0.f));
                    break;
                case Builtin::None:
                    break;
                }
                continue;
            }
            // The first hit wins: material, then global, then the shader's default. A global
            // therefore overrides a default but not a value set on the material.
            const ShaderValue* v = mat ? mat->find(u.property) : nullptr;
            if (!v) v = Shader::globalValue(u.property);
            if (!v) v = shader.defaultValue(u.property);
            switch (u.type) {
            case GL_FLOAT:
                glUniform1f(u.location, v ? shaderValueFloat(*v) : 0.f);
                break;
            case GL_INT:
            case GL_BOOL:
                glUniform1i(u.location, v ? shaderValueInt(*v) : 0);
                break;
            case GL_FLOAT_VEC2:
            case GL_FLOAT_VEC3:
            case GL_FLOAT_VEC4:
                setVector(u,
                          v ? shaderValueVector(*v) : (u.scaleOffset ? Vector4(1, 1, 0, 0) : Vector4(0.f)));
                break;
            case GL_FLOAT_MAT4: {
                // A value of another kind, such as a float stored under this name, counts as
                // missing and gives the identity matrix.
                const Matrix4x4* m = v ? std::get_if<Matrix4x4>(v) : nullptr;
                const Matrix4x4 id(1.f);
                glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(m ? *m : id));
                break;
            }
            case GL_SAMPLER_2D: {
                const std::shared_ptr<Texture>* t = v ? std::get_if<std::shared_ptr<Texture>>(v) : nullptr;
                // Select the unit first: a texture uploaded on first use binds itself to the active
                // unit, which must not be the previous sampler's.
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                const GLuint id = textureFor(t ? t->get() : nullptr);
                glBindTexture(GL_TEXTURE_2D, id);
                break;
            }
            default:
                break;
            }
        }
        // Later code binds textures without choosing a unit and expects unit 0.
        glActiveTexture(GL_TEXTURE0);
    }

    // Sends as many components as the shader declared, because GL rejects a call of the wrong
    // size. If vl_ScreenParams is declared vec2, it receives just width and height.
    void setVector(const Uniform& u, const Vector4& v) {
        switch (u.type) {
        case GL_FLOAT:
            glUniform1f(u.location, v.x);
            break;
        case GL_FLOAT_VEC2:
            glUniform2f(u.location, v.x, v.y);
            break;
        case GL_FLOAT_VEC3:
            glUniform3f(u.location, v.x, v.y, v.z);
            break;
        case GL_FLOAT_VEC4:
            glUniform4f(u.location, v.x, v.y, v.z, v.w);
            break;
        default:
            break;
        }
    }
};

// The context must be current, as GL objects are created here.
GlRenderBackend::GlRenderBackend(unsigned framebuffer) : impl_(std::make_unique<Impl>()) {
    // Resources are tagged with this pointer, so it must be set before any helper makes one.
    impl_->self = this;
    impl_->fbo = framebuffer;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &impl_->maxTextureSize);
    glGenTextures(1, &impl_->white);
    glBindTexture(GL_TEXTURE_2D, impl_->white);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter expects mipmaps. Without this change the texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &impl_->emptyVao);
    // Built up front, so programFor has a fallback ready when another shader fails.
    if (std::string err = impl_->build(Shader::errorShader()->source(), impl_->errorProgram); !err.empty())
        logErrorF("The error shader does not compile: {}", err);
}

// Needs the context current. The error program is stored apart from the map, so it is deleted
// exactly once.
GlRenderBackend::~GlRenderBackend() {
    impl_->buryDead();
    for (auto& [id, p] : impl_->programs)
        if (p.id) glDeleteProgram(p.id);
    if (impl_->errorProgram.id) glDeleteProgram(impl_->errorProgram.id);
    glDeleteTextures(1, &impl_->white);
    glDeleteVertexArrays(1, &impl_->emptyVao);
}

Status GlRenderBackend::currentContextUsable() {
    // epoxy packs the version as major * 10 + minor: 3.3 is 33, and 21 is printed as "2.1".
    const int version = epoxy_gl_version();
    if (version < 33)
        return plat::fail("OpenGL 3.3 or newer is needed, the context offers " +
                          std::to_string(version / 10) + "." + std::to_string(version % 10));
    return {};
}

void GlRenderBackend::setFramebuffer(unsigned framebuffer) {
    // Takes effect the next time the screen framebuffer is bound; nothing is rebound here.
    impl_->fbo = framebuffer;
}
unsigned GlRenderBackend::framebuffer() const {
    return impl_->fbo;
}

void GlRenderBackend::beginFrame(int width, int height) {
    // Done before any drawing, when no pass is using the queued names.
    impl_->buryDead();
    // The size is remembered for blit, copyFrameInto, readPixels, readTargetPixels and endFrame,
    // which take it from here.
    impl_->width = width;
    impl_->height = height;
    ++stats_->frames;
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    glViewport(0, 0, width, height);
    glFrontFace(GL_CW); // clockwise front faces, as the world is left-handed
}

// Clears the camera's rectangle, draws the sky if asked, then draws the items in the order given;
// nothing is sorted or culled here.
void GlRenderBackend::renderCamera(const CameraPass& pass, std::span<const DrawItem> items) {
    Impl& im = *impl_;
    ++stats_->cameraPasses;
    GLuint target = im.fbo;
    if (pass.target) {
        GlRenderTexture* g = im.targetFor(*pass.target);
        if (!g) return;
        target = g->fbo;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(pass.x, pass.y, pass.width, pass.height);
    // glClear ignores the viewport, so the scissor is what keeps one camera's clear out of another
    // camera's part of the screen.
    glEnable(GL_SCISSOR_TEST);
    glScissor(pass.x, pass.y, pass.width, pass.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // glClear obeys the depth mask. If the last draw had zwrite off, the depth buffer would not be
    // cleared without this line.
    glDepthMask(GL_TRUE);
    const Color bg = pass.background;
    switch (pass.clear) {
    // The skybox case clears colour as well, so the background shows when no sky material is set.
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::DepthOnly:
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }

    PassValues pv;
    pv.view = pass.view;
    pv.proj = pass.projection;
    // Vectors are columns, so the view is applied first and the projection second.
    pv.vp = pass.projection * pass.view;
    pv.invVP = glm::inverse(pv.vp);
    pv.cameraPos = pass.position;
    pv.time = Vector4(pass.time, pass.deltaTime, 0.f, 0.f);
    // At least 1, so the reciprocals below never divide by zero.
    const float w = static_cast<float>(std::max(pass.width, 1)),
                h = static_cast<float>(std::max(pass.height, 1));
    // Size and texel size: an 800x600 pass gives (800, 600, 0.00125, 0.00167).
    pv.screen = Vector4(w, h, 1.f / w, 1.f / h);

    if (pass.clear == CameraClearFlags::Skybox && pass.sky) {
        const Shader& sh = *pass.sky->shader();
        const Program& prog = im.programFor(sh);
        im.applyState(sh.state());
        glUseProgram(prog.id);
        im.bindUniforms(prog, sh, pass.sky, pv, Matrix4x4(1.f));
        glBindVertexArray(im.emptyVao);
        // Three vertices with no buffers; the sky's vertex shader has to work out its positions
        // from the vertex index.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_->skyDraws;
    }

    // Set after the sky, so the sky is drawn filled even in wireframe.
    if (pass.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // Starts at 0, so the first item selects its program even if the sky used the same one.
    GLuint current = 0;
    for (const DrawItem& item : items) {
        GlMesh* mesh = im.meshFor(*item.mesh);
        // Skips meshes that were refused and those with no triangles.
        if (!mesh || mesh->indexCount == 0) continue;
        const Shader& sh = *item.material->shader();
        const Program& prog = im.programFor(sh);
        if (!prog.id) continue;
        if (prog.id != current) {
            glUseProgram(prog.id);
            current = prog.id;
        }
        im.applyState(sh.state());
        im.bindUniforms(prog, sh, item.material, pv, item.objectToWorld);
        glBindVertexArray(mesh->vao);
        // These constants belong to the context and not to the vertex array, so they are set again
        // for each mesh that lacks the stream. Missing colours read as white, missing UVs and
        // tangents as zero.
        if (!mesh->hasNormals) glVertexAttrib3f(1, 0.f, 0.f, -1.f);
        if (!mesh->hasUV) glVertexAttrib2f(2, 0.f, 0.f);
        if (!mesh->hasColors) glVertexAttrib4f(3, 1.f, 1.f, 1.f, 1.f);
        if (!mesh->hasTangents) glVertexAttrib4f(4, 0.f, 0.f, 0.f, 0.f);
        glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_->drawCalls;
    }
    // Polygon mode is global state; left on GL_LINE, later blits and cameras would draw outlines.
    if (pass.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
}

// Draws one triangle with the material over the whole destination, or over the screen when it is
// null. Camera matrices are identity, and time and camera position are zero.
void GlRenderBackend::blit(RenderTexture* destination, const Material& material) {
    Impl& im = *impl_;
    GLuint target = im.fbo;
    int w = im.width, h = im.height;
    if (destination) {
        GlRenderTexture* g = im.targetFor(*destination);
        if (!g) return;
        target = g->fbo;
        w = destination->width();
        h = destination->height();
    }
    const Shader& sh = *material.shader();
    const Program& prog = im.programFor(sh);
    if (!prog.id) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w, h);
    // A leftover scissor rectangle would cut the picture down.
    glDisable(GL_SCISSOR_TEST);
    im.applyState(sh.state());
    glUseProgram(prog.id);
    PassValues pv{};
    pv.view = pv.proj = pv.vp = pv.invVP = Matrix4x4(1.f);
    const float fw = static_cast<float>(std::max(w, 1)), fh = static_cast<float>(std::max(h, 1));
    pv.screen = Vector4(fw, fh, 1.f / fw, 1.f / fh);
    im.bindUniforms(prog, sh, &material, pv, Matrix4x4(1.f));
    glBindVertexArray(im.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    ++stats_->blits;
    // Only the framebuffer is put back; the viewport keeps the size of the destination until the
    // next pass, blit or endFrame sets it.
    glBindFramebuffer(GL_FRAMEBUFFER, im.fbo);
}

// Copies the screen's colour into the render texture, stretching it when the sizes differ. A
// target without colour is left as it is.
void GlRenderBackend::copyFrameInto(RenderTexture& target) {
    Impl& im = *impl_;
    GlRenderTexture* g = im.targetFor(target);
    if (!g || !target.hasColor()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, im.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g->fbo);
    // The scissor test applies to glBlitFramebuffer too.
    glDisable(GL_SCISSOR_TEST);
    // Linear filtering is allowed because only colour is copied; GL accepts nothing but GL_NEAREST
    // once depth is included.
    glBlitFramebuffer(0, 0, im.width, im.height, 0, 0, target.width(), target.height(), GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, im.fbo);
}

// Puts back plain state, so that code sharing the context does not inherit the last material's
// blending, culling or depth settings.
void GlRenderBackend::endFrame() {
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    glViewport(0, 0, impl_->width, impl_->height);
}

// Reads the whole screen framebuffer, top row first. `out` is written only on success.
bool GlRenderBackend::readPixels(Image& out) {
    const int w = impl_->width, h = impl_->height;
    if (w <= 0 || h <= 0) return false;
    Image img(w, h, PixelFormat::RGBA8);
    std::vector<std::uint8_t> raw(img.pixels.size());
    // The loop is bounded, because a lost or missing context could go on reporting an error for
    // ever.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    } // earlier errors must not fail this read
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->fbo);
    // The default framebuffer has a back buffer, while a framebuffer object has numbered
    // attachments; naming the wrong kind is a GL error.
    glReadBuffer(impl_->fbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    // No padding between rows, so the row step in the copy below is exactly rowBytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // With h = 3, GL row 0 goes to image row 2 and GL row 2 to image row 0.
    for (int y = 0; y < h; ++y) // GL rows run bottom-up
        std::memcpy(img.row(h - 1 - y), raw.data() + static_cast<std::size_t>(y) * img.rowBytes(),
                    img.rowBytes());
    // Byte 3 of each four is alpha. Blending may have left other values there, which would make a
    // saved picture see-through.
    for (std::size_t i = 3; i < img.pixels.size(); i += 4)
        img.pixels[i] = 255; // the screen is opaque
    out = std::move(img);
    return true;
}

// Reads a rectangle of a render texture, or of the screen when `source` is null. x and y count
// from the lower left, as in GL, while the image comes out top row first. Unlike readPixels, alpha
// is kept as stored.
bool GlRenderBackend::readTargetPixels(RenderTexture* source, int x, int y, int width, int height,
                                       Image& out) {
    Impl& im = *impl_;
    GLuint fbo = im.fbo;
    int sw = im.width, sh = im.height;
    if (source) {
        if (!source->hasColor()) return false;
        GlRenderTexture* g = im.targetFor(*source);
        if (!g) return false;
        fbo = g->fbo;
        sw = source->width();
        sh = source->height();
    }
    // Written as width > sw - x because x + width could overflow; x is known to be non-negative by
    // then. With sw = 100, x = 90 and width = 20, 20 > 10 and the read is turned down.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || width > sw - x || height > sh - y) return false;
    Image img(width, height, PixelFormat::RGBA8);
    std::vector<std::uint8_t> raw(img.pixels.size());
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    } // earlier errors must not fail this read
    // The read binding is saved and restored, so the call can be made between other steps of a
    // frame without disturbing them.
    GLint lastRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &lastRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glReadBuffer(fbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // The error is fetched before the binding is restored, so it speaks for the read, and the
    // restore happens on failure too.
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(lastRead));
    if (!ok) return false;
    for (int row = 0; row < height; ++row) // GL rows run bottom-up
        std::memcpy(img.row(height - 1 - row), raw.data() + static_cast<std::size_t>(row) * img.rowBytes(),
                    img.rowBytes());
    out = std::move(img);
    return true;
}

} // namespace plat
