#pragma once
// Shaders are GLSL 330 files under the shader folder (data/shaders), found by name: "Unlit/Texture"
// is "Unlit/Texture.glsl". One file holds both stages: the loader compiles it twice, with VERTEX and
// then FRAGMENT defined. Lines starting with "//!" set the render state and property defaults:
//   //! queue 2000            (Background 1000, Geometry 2000, Transparent 3000, Overlay 4000)
//   //! blend off|alpha|additive      //! zwrite on|off      //! ztest lequal|less|always|greater|equal
//   //! cull back|front|off           //! default _Color 1 1 1 1      //! default _Mask black|white
//
// Uniforms are looked up by name, in this order: the engine's own values (prefix "vl_", listed
// below), the material's properties, the global shader values, the file's defaults, then zero (white
// for textures, (1, 1, 0, 0) for a "<texture>_ST" scale-and-offset vector). Numbers convert to the
// declared type, so setGlobalInt("_X", 1) feeds `uniform float _X;` and `uniform int _X;` alike.
//   vl_ObjectToWorld, vl_WorldToObject, vl_MatrixV, vl_MatrixP, vl_MatrixVP, vl_MatrixInvVP (mat4)
//   vl_WorldSpaceCameraPos (vec3), vl_Time (vec4: seconds, delta, 0, 0),
//   vl_ScreenParams (vec4: width, height, 1/width, 1/height), vl_FogColor (vec4),
//   vl_FogParams (vec4: on 0/1, start, end, 0)
// Vertex inputs: location 0 vl_Vertex (vec3), 1 vl_Normal (vec3), 2 vl_TexCoord0 (vec2),
// 3 vl_Color (vec4), 4 vl_Tangent (vec4); a mesh without normals, colours or tangents feeds (0, 0, -1),
// white and zero. World space is
// left-handed (x right, y up, z forward); vl_MatrixV already flips z into GL's view space.
//
// A name without a file (or a file that fails to compile on the GPU) gives the error shader, drawn in
// magenta, and one log line. Main thread only.
#include "platform/math/MathTypes.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plat {

class Texture;

using ShaderValue = std::variant<float, int, Vector4, Matrix4x4, std::shared_ptr<Texture>>;

enum class BlendMode { Off, Alpha, Additive };
enum class DepthTest { Less, LessEqual, Equal, Greater, Always };
enum class CullMode { Back, Front, Off };

struct RenderState {
    int queue = 2000;
    BlendMode blend = BlendMode::Off;
    bool zwrite = true;
    DepthTest ztest = DepthTest::LessEqual;
    CullMode cull = CullMode::Back;
};

namespace renderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
} // namespace renderQueue

class Shader {
public:
    // The shader of that name; never null (the error shader stands in for a missing one).
    static std::shared_ptr<Shader> find(std::string_view name);
    static std::shared_ptr<Shader> errorShader();
    // Forgets loaded shaders (tests, or after the folder changed).
    static void clearCache();

    // Where shader files are read from. Default: the installed share/vallora/shaders next to the
    // program, else the source tree's data/shaders.
    static void setSearchFolder(const std::filesystem::path& folder);
    static std::filesystem::path searchFolder();

    const std::string& name() const { return name_; }
    bool isSupported() const { return !error_; }
    bool isErrorShader() const { return error_; }
    const std::string& source() const { return source_; }
    const RenderState& state() const { return state_; }
    int renderQueue() const { return state_.queue; }
    // The file's "//! default" values by property id.
    const std::vector<std::pair<int, ShaderValue>>& defaults() const { return defaults_; }
    const ShaderValue* defaultValue(int id) const;
    std::uint64_t id() const { return id_; }

    // Called by a GL backend when the source does not compile: logged once per shader.
    void reportGpuFailure(std::string_view log) const;

    // ---- property names as small integers (stable for the process)
    static int propertyToID(std::string_view name);
    static const std::string& propertyName(int id);

    // ---- global shader values, seen by every material that does not set the same name
    static void setGlobalFloat(std::string_view name, float v);
    static void setGlobalInt(std::string_view name, int v);
    static void setGlobalVector(std::string_view name, const Vector4& v);
    static void setGlobalColor(std::string_view name, const Color& c);
    static void setGlobalMatrix(std::string_view name, const Matrix4x4& m);
    static void setGlobalTexture(std::string_view name, std::shared_ptr<Texture> t);
    static float getGlobalFloat(std::string_view name);
    static int getGlobalInt(std::string_view name);
    static Vector4 getGlobalVector(std::string_view name);
    static std::shared_ptr<Texture> getGlobalTexture(std::string_view name);
    static const ShaderValue* globalValue(int id);
    static void clearGlobals();

    // Parses the "//!" lines of a shader file (public for tests).
    static void parseDirectives(std::string_view source, RenderState& state,
                                std::vector<std::pair<int, ShaderValue>>& defaults);

    Shader(std::string name, std::string source, bool error);

private:
    std::string name_;
    std::string source_;
    bool error_;
    RenderState state_;
    std::vector<std::pair<int, ShaderValue>> defaults_;
    std::uint64_t id_;
    mutable bool gpuFailureLogged_ = false;
};

// Reading a ShaderValue as a number or vector, converting between the kinds.
float shaderValueFloat(const ShaderValue& v);
int shaderValueInt(const ShaderValue& v);
Vector4 shaderValueVector(const ShaderValue& v);

} // namespace plat
