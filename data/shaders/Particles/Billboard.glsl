// Particles as camera-facing quads: each vertex carries the particle centre (object space), its
// corner and world size (in the normal) and its colour.
//! queue 3000
//! blend alpha
//! zwrite off
//! cull off
//! default _Color 1 1 1 1
#ifdef VERTEX
layout(location = 0) in vec3 vl_Vertex;
layout(location = 1) in vec3 vl_Normal;
layout(location = 3) in vec4 vl_Color;
uniform mat4 vl_ObjectToWorld;
uniform mat4 vl_MatrixV;
uniform mat4 vl_MatrixVP;
out vec4 color;
out vec2 corner;
void main() {
    vec3 centre = (vl_ObjectToWorld * vec4(vl_Vertex, 1.0)).xyz;
    vec3 right = vec3(vl_MatrixV[0][0], vl_MatrixV[1][0], vl_MatrixV[2][0]);
    vec3 up = vec3(vl_MatrixV[0][1], vl_MatrixV[1][1], vl_MatrixV[2][1]);
    vec3 world = centre + (right * vl_Normal.x + up * vl_Normal.y) * vl_Normal.z;
    color = vl_Color;
    corner = vl_Normal.xy * 2.0;
    gl_Position = vl_MatrixVP * vec4(world, 1.0);
}
#endif
#ifdef FRAGMENT
in vec4 color;
in vec2 corner;
uniform vec4 _Color;
out vec4 vl_FragColor;
void main() {
    float fade = clamp(1.0 - dot(corner, corner), 0.0, 1.0);
    vl_FragColor = vec4(color.rgb * _Color.rgb, color.a * _Color.a * fade);
}
#endif
