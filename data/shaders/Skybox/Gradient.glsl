// Sky drawn behind everything by cameras that clear with Skybox: a full-screen triangle whose pixels
// look up the view direction and blend ground, horizon and sky colours about _SkyUp.
//! queue Background
//! zwrite off
//! ztest always
//! cull off
//! default _SkyColor 0.20 0.42 0.78 1
//! default _HorizonColor 0.78 0.86 0.94 1
//! default _GroundColor 0.36 0.34 0.32 1
//! default _SkyUp 0 1 0 0
#ifdef VERTEX
out vec2 ndc;
void main() {
    // Three vertices covering the viewport, without a vertex buffer.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 ndc;
uniform mat4 vl_MatrixInvVP;
uniform vec4 _SkyColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform vec4 _SkyUp;
out vec4 vl_FragColor;
void main() {
    vec4 a = vl_MatrixInvVP * vec4(ndc, -1.0, 1.0);
    vec4 b = vl_MatrixInvVP * vec4(ndc, 0.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 up = length(_SkyUp.xyz) > 0.0 ? normalize(_SkyUp.xyz) : vec3(0.0, 1.0, 0.0);
    float h = dot(dir, up);
    vec3 c = h >= 0.0 ? mix(_HorizonColor.rgb, _SkyColor.rgb, pow(h, 0.5))
                      : mix(_HorizonColor.rgb, _GroundColor.rgb, pow(-h, 0.35));
    vl_FragColor = vec4(c, 1.0);
}
#endif
