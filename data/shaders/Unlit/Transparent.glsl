// Texture times colour with alpha blending, drawn after opaque geometry, back to front.
//! queue Transparent
//! blend alpha
//! zwrite off
//! default _Color 1 1 1 1
#ifdef VERTEX
layout(location = 0) in vec3 vl_Vertex;
layout(location = 2) in vec2 vl_TexCoord0;
layout(location = 3) in vec4 vl_Color;
uniform mat4 vl_ObjectToWorld;
uniform mat4 vl_MatrixVP;
uniform vec4 _MainTex_ST;
out vec2 uv;
out vec4 color;
void main() {
    uv = vl_TexCoord0 * _MainTex_ST.xy + _MainTex_ST.zw;
    color = vl_Color;
    gl_Position = vl_MatrixVP * vl_ObjectToWorld * vec4(vl_Vertex, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 uv;
in vec4 color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 vl_FragColor;
void main() { vl_FragColor = texture(_MainTex, uv) * color * _Color; }
#endif
