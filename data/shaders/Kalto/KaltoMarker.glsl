// Marker icons: the sprite tinted by the colour, both faces, blended over the scene.
//! queue 3000
//! blend alpha
//! zwrite off
//! cull off
//! default _Color 1 1 1 1
#ifdef VERTEX
layout(location = 0) in vec3 vl_Vertex;
layout(location = 2) in vec2 vl_TexCoord0;
layout(location = 3) in vec4 vl_Color;
uniform mat4 vl_ObjectToWorld;
uniform mat4 vl_MatrixVP;
out vec2 uv;
out vec4 tint;
void main() {
    uv = vl_TexCoord0;
    tint = vl_Color;
    gl_Position = vl_MatrixVP * (vl_ObjectToWorld * vec4(vl_Vertex, 1.0));
}
#endif
#ifdef FRAGMENT
in vec2 uv;
in vec4 tint;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 vl_FragColor;
void main() {
    vl_FragColor = texture(_MainTex, uv) * tint * _Color;
}
#endif
