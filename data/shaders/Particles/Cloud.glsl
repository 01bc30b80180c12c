// Cloud particles: soft camera-facing quads shaded from the base colour at the layer's bottom to
// the top colour at its top, by the particle's world altitude above the globe's surface point.
//! queue 3000
//! blend alpha
//! zwrite off
//! cull off
//! default _CloudBaseColor 1 1 1 1
//! default _CloudTopColor 1 1 1 1
#ifdef VERTEX
layout(location = 0) in vec3 vl_Vertex;
layout(location = 1) in vec3 vl_Normal;
layout(location = 3) in vec4 vl_Color;
uniform mat4 vl_ObjectToWorld;
uniform mat4 vl_MatrixV;
uniform mat4 vl_MatrixVP;
out vec4 color;
out vec2 corner;
out float height; // 0 at the layer's base, 1 at its top (object z runs from 0 to 1)
void main() {
    vec3 centre = (vl_ObjectToWorld * vec4(vl_Vertex, 1.0)).xyz;
    vec3 right = vec3(vl_MatrixV[0][0], vl_MatrixV[1][0], vl_MatrixV[2][0]);
    vec3 up = vec3(vl_MatrixV[0][1], vl_MatrixV[1][1], vl_MatrixV[2][1]);
    vec3 world = centre + (right * vl_Normal.x + up * vl_Normal.y) * vl_Normal.z;
    color = vl_Color;
    corner = vl_Normal.xy * 2.0;
    height = clamp(vl_Vertex.z, 0.0, 1.0);
    gl_Position = vl_MatrixVP * vec4(world, 1.0);
}
#endif
#ifdef FRAGMENT
in vec4 color;
in vec2 corner;
in float height;
uniform vec4 _CloudBaseColor;
uniform vec4 _CloudTopColor;
uniform float _CloudBaseAltitude;
uniform float _CloudTopAltitude;
out vec4 vl_FragColor;
void main() {
    float fade = clamp(1.0 - dot(corner, corner), 0.0, 1.0);
    vec4 shade = mix(_CloudBaseColor, _CloudTopColor, height);
    // Thin layers read lighter than thick ones of the same cover.
    float thickness = clamp((_CloudTopAltitude - _CloudBaseAltitude) / 500.0, 0.3, 1.0);
    vl_FragColor = vec4(shade.rgb * color.rgb, shade.a * color.a * fade * thickness);
}
#endif
