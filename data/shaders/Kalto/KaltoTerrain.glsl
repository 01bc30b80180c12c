// Terrain tiles: the imagery times the colour, then fog when enabled in the render settings.
//! default _Color 1 1 1 1
//! default _VL_TileAlpha 1
#ifdef VERTEX
layout(location = 0) in vec3 vl_Vertex;
layout(location = 2) in vec2 vl_TexCoord0;
uniform mat4 vl_ObjectToWorld;
uniform mat4 vl_MatrixVP;
uniform vec3 vl_WorldSpaceCameraPos;
uniform vec4 _MainTex_ST;
out vec2 uv;
out vec3 worldPos;
out float viewDistance;
void main() {
    vec4 world = vl_ObjectToWorld * vec4(vl_Vertex, 1.0);
    uv = vl_TexCoord0 * _MainTex_ST.xy + _MainTex_ST.zw;
    worldPos = world.xyz;
    viewDistance = distance(world.xyz, vl_WorldSpaceCameraPos);
    gl_Position = vl_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in vec2 uv;
in vec3 worldPos;
in float viewDistance;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 vl_FogColor;
uniform vec4 vl_FogParams;
out vec4 vl_FragColor;

// ---- Tile alpha and the clip sphere (track preview, AR view) -------------------------------------
uniform float _VL_TileAlpha;     // multiplies the tile's alpha
uniform vec4 _VL_ClipPosition;   // world position, w 0
uniform float _VL_ClipDistance;  // metres
uniform float _VL_EnableCliping; // 1: only terrain within the distance of the position is drawn

bool outsideClipSphere() {
    return _VL_EnableCliping > 0.5 && distance(worldPos, _VL_ClipPosition.xyz) > _VL_ClipDistance;
}
// ---- end of the tile alpha and clip sphere block --------------------------------------------------

void main() {
    if (outsideClipSphere()) discard;
    vec4 c = texture(_MainTex, uv) * _Color;
    if (vl_FogParams.x > 0.5) {
        float f = clamp((vl_FogParams.z - viewDistance) / max(vl_FogParams.z - vl_FogParams.y, 1e-6), 0.0, 1.0);
        c.rgb = mix(vl_FogColor.rgb, c.rgb, f);
    }
    c.a *= _VL_TileAlpha;
    vl_FragColor = c;
}
#endif
