// Airspace volumes: the class colour, see-through, both faces drawn (the volume is seen from inside
// as well as from outside), faces facing the sun a little brighter so floor, walls and ceiling part.
//! queue Transparent
//! blend alpha
//! zwrite off
//! cull off
//! default _Color 1 0.3 0.2 0.3
#ifdef VERTEX
layout(location = 0) in vec3 vl_Vertex;
layout(location = 1) in vec3 vl_Normal;
uniform mat4 vl_ObjectToWorld;
uniform mat4 vl_MatrixVP;
out float shade;
void main() {
    vec3 n = normalize(mat3(vl_ObjectToWorld) * vl_Normal);
    shade = 0.75 + 0.25 * abs(dot(n, normalize(vec3(0.3, 0.8, 0.5))));
    gl_Position = vl_MatrixVP * vl_ObjectToWorld * vec4(vl_Vertex, 1.0);
}
#endif
#ifdef FRAGMENT
in float shade;
uniform vec4 _Color;
out vec4 vl_FragColor;
void main() { vl_FragColor = vec4(_Color.rgb * shade, _Color.a); }
#endif
