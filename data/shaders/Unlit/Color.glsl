// Vertex colour times a solid colour, no lighting.
//! default _Color 1 1 1 1
#ifdef VERTEX
layout(location = 0) in vec3 vl_Vertex;
layout(location = 3) in vec4 vl_Color;
uniform mat4 vl_ObjectToWorld;
uniform mat4 vl_MatrixVP;
out vec4 color;
void main() {
    color = vl_Color;
    gl_Position = vl_MatrixVP * vl_ObjectToWorld * vec4(vl_Vertex, 1.0);
}
#endif
#ifdef FRAGMENT
in vec4 color;
uniform vec4 _Color;
out vec4 vl_FragColor;
void main() { vl_FragColor = color * _Color; }
#endif
