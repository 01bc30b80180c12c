// Lines of constant thickness on screen. Each vertex carries its point and, in vl_Tangent, the
// neighbouring point (xyz) and the side sign (w); it is pushed across the screen-space direction to
// that neighbour by half the width. _LineWidth is in fiftieths of the viewport height. A vertex
// whose neighbour is not known yet (w = 0) stays on its point, so its quads have no area.
//! queue 3000
//! blend alpha
//! cull off
//! default _Color 1 1 1 1
#ifdef VERTEX
layout(location = 0) in vec3 vl_Vertex;
layout(location = 4) in vec4 vl_Tangent;
uniform mat4 vl_ObjectToWorld;
uniform mat4 vl_MatrixVP;
uniform vec4 vl_ScreenParams;
uniform float _LineWidth;
void main() {
    vec4 clip = vl_MatrixVP * (vl_ObjectToWorld * vec4(vl_Vertex, 1.0));
    if (vl_Tangent.w == 0.0 || clip.w <= 0.0) {
        gl_Position = clip;
        return;
    }
    vec4 other = vl_MatrixVP * (vl_ObjectToWorld * vec4(vl_Tangent.xyz, 1.0));
    // A neighbour behind the camera is brought back along the segment to just in front of it.
    if (other.w <= 1e-4) other = mix(clip, other, (clip.w - 1e-4) / (clip.w - other.w));
    vec2 half_size = vl_ScreenParams.xy * 0.5;
    vec2 a = clip.xy / clip.w * half_size;
    vec2 b = other.xy / other.w * half_size;
    vec2 dir = b - a;
    float len = length(dir);
    dir = len > 1e-6 ? dir / len : vec2(1.0, 0.0);
    vec2 normal = vec2(-dir.y, dir.x);
    float pixels = _LineWidth * 0.02 * vl_ScreenParams.y;
    clip.xy += normal * vl_Tangent.w * (0.5 * pixels) / half_size * clip.w;
    gl_Position = clip;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 vl_FragColor;
void main() {
    vl_FragColor = _Color;
}
#endif
