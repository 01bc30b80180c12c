// Terrain tiles: the imagery times the colour, with the terrain-analysis shading and the snow cover
// on top, then fog when enabled in the render settings; the tile alpha and the clip sphere last.
// World units are metres; the globe frame is ECEF with X and Y exchanged, translated by
// "_VL_WorldCenter".
//! default _Color 1 1 1 1
//! default _VL_TileAlpha 1
//! default _SnowMask black
//! default _VL_SnowCoverAltitude 1000
#ifdef VERTEX
layout(location = 0) in vec3 vl_Vertex;
layout(location = 2) in vec2 vl_TexCoord0;
uniform mat4 vl_ObjectToWorld;
uniform mat4 vl_MatrixVP;
uniform vec3 vl_WorldSpaceCameraPos;
uniform vec4 _MainTex_ST;
uniform vec4 _SnowMask_ST;
uniform vec4 _SnowTexture_ST;
uniform vec4 _SnowNoise_ST;
out vec2 uv;
out vec2 snowMaskUv;
out vec2 snowTextureUv;
out vec2 snowNoiseUv;
out vec3 worldPos;
out float viewDistance;
void main() {
    vec4 world = vl_ObjectToWorld * vec4(vl_Vertex, 1.0);
    uv = vl_TexCoord0 * _MainTex_ST.xy + _MainTex_ST.zw;
    snowMaskUv = vl_TexCoord0 * _SnowMask_ST.xy + _SnowMask_ST.zw;
    snowTextureUv = vl_TexCoord0 * _SnowTexture_ST.xy + _SnowTexture_ST.zw;
    snowNoiseUv = vl_TexCoord0 * _SnowNoise_ST.xy + _SnowNoise_ST.zw;
    worldPos = world.xyz;
    viewDistance = distance(world.xyz, vl_WorldSpaceCameraPos);
    gl_Position = vl_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in vec2 uv;
in vec2 snowMaskUv;
in vec2 snowTextureUv;
in vec2 snowNoiseUv;
in vec3 worldPos;
in float viewDistance;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 vl_FogColor;
uniform vec4 vl_FogParams;
uniform vec4 _VL_WorldCenter;
out vec4 vl_FragColor;

// ---- Tile alpha and the clip sphere (track preview, AR view) -------------------------------------
uniform float _VL_TileAlpha;     // multiplies the tile's alpha
uniform vec4 _VL_ClipPosition;   // world position, w 0
uniform float _VL_ClipDistance;  // metres
uniform float _VL_EnableCliping; // 1: only terrain within the distance of the position is drawn

bool outsideClipSphere() {
    return _VL_EnableCliping > 0.5 && distance(worldPos, _VL_ClipPosition.xyz) > _VL_ClipDistance;
}
// With the ground in front cut away, the tiles' skirts (walls hanging below their edges) would show
// through the hole: while clipping, faces within about 12 degrees of vertical are not drawn.
bool skirtWhileClipping() {
    if (_VL_EnableCliping < 0.5) return false;
    vec3 n = cross(dFdx(worldPos), dFdy(worldPos));
    vec3 up = worldPos - _VL_WorldCenter.xyz;
    return abs(dot(normalize(n), normalize(up))) < 0.2;
}
// ---- end of the tile alpha and clip sphere block --------------------------------------------------

// ---- Terrain analysis and snow cover: the "_VL_" shading switches --------------------------------
uniform float _VL_SlopeBlendCoefficient; // 0 off, else the blend of the slope classes
uniform int _VL_EnableTerrainGrid;
uniform float _VL_flatTerrainOpacity;
uniform float _VL_orientN;
uniform float _VL_orientNE;
uniform float _VL_orientE;
uniform float _VL_orientSE;
uniform float _VL_orientS;
uniform float _VL_orientSW;
uniform float _VL_orientW;
uniform float _VL_orientNW;
uniform int _VL_SnowSim;
uniform int _VL_SnowCoverAltitude; // metres
uniform int _VL_AutoSnowCover;     // 1: the snow mask of the imagery layer draws the snow line
uniform sampler2D _SnowMask;
uniform sampler2D _SnowTexture;
uniform sampler2D _SnowNoise;

const float kPi = 3.14159265;
const float kFlatMaxDeg = 10.0;  // flat terrain, and no aspect below it
const float kAspectBlend = 0.55;
const float kSnowEdge = 60.0;    // metres of the soft snow line
const float kSnowSteepDeg = 50.0; // snow slides off steeper rock

struct Geo {
    float lat, lon, height; // radians, radians, metres above WGS84
    vec3 up, east, north;   // ECEF unit vectors
};

// Bowring's one-step geodetic conversion: below a metre over the Alps in single precision.
Geo geodetic(vec3 e) {
    const float a = 6378137.0, b = 6356752.3142, e2 = 0.00669438, ep2 = 0.00673950;
    float p = length(e.xy);
    float th = atan(e.z * a, p * b);
    float st = sin(th), ct = cos(th);
    Geo g;
    g.lat = atan(e.z + ep2 * b * st * st * st, p - e2 * a * ct * ct * ct);
    g.lon = atan(e.y, e.x);
    float sl = sin(g.lat), cl = cos(g.lat);
    float n = a / sqrt(1.0 - e2 * sl * sl);
    g.height = abs(cl) > 0.7 ? p / cl - n : e.z / sl - n * (1.0 - e2);
    g.up = vec3(cl * cos(g.lon), cl * sin(g.lon), sl);
    g.east = vec3(-sin(g.lon), cos(g.lon), 0.0);
    g.north = cross(g.up, g.east);
    return g;
}

vec3 slopeClassColor(float deg) {
    if (deg >= 45.0) return vec3(0.55, 0.0, 0.6);
    if (deg >= 40.0) return vec3(0.9, 0.0, 0.0);
    if (deg >= 35.0) return vec3(1.0, 0.55, 0.0);
    return vec3(1.0, 0.9, 0.0);
}

float aspectOn(int sector) {
    float v[8] = float[8](_VL_orientN, _VL_orientNE, _VL_orientE, _VL_orientSE, _VL_orientS, _VL_orientSW,
                          _VL_orientW, _VL_orientNW);
    return v[sector] > 0.5 ? 1.0 : 0.0;
}

// Lines every `spacing` degrees, faded out where they would crowd closer than a few pixels.
float gridLines(vec2 deg, float spacing) {
    vec2 w = max(fwidth(deg), vec2(1e-9));
    vec2 f = abs(fract(deg / spacing + 0.5) - 0.5) * spacing / w; // pixels to the nearest line
    float line = 1.0 - smoothstep(0.5, 1.5, min(f.x, f.y));
    float room = smoothstep(6.0, 16.0, spacing / max(w.x, w.y));
    return line * room;
}

vec3 terrainAnalysis(vec3 c) {
    vec3 rel = worldPos - _VL_WorldCenter.xyz;
    vec3 ecef = vec3(rel.y, rel.x, rel.z);
    Geo g = geodetic(ecef);
    vec3 dx = dFdx(worldPos), dy = dFdy(worldPos);
    vec3 nw = cross(dx, dy);
    vec3 n = normalize(vec3(nw.y, nw.x, nw.z));
    if (dot(n, g.up) < 0.0) n = -n; // whichever way the triangle winds
    float slopeDeg = degrees(acos(clamp(dot(n, g.up), -1.0, 1.0)));

    if (_VL_SlopeBlendCoefficient > 0.0 && slopeDeg >= 30.0)
        c = mix(c, slopeClassColor(slopeDeg), clamp(_VL_SlopeBlendCoefficient, 0.0, 1.0));
    if (_VL_flatTerrainOpacity > 0.0 && slopeDeg < kFlatMaxDeg)
        c = mix(c, vec3(0.2, 0.6, 1.0), clamp(_VL_flatTerrainOpacity, 0.0, 1.0));
    if (slopeDeg >= kFlatMaxDeg) {
        // The slope faces where its outward normal points on the horizontal plane.
        float az = degrees(atan(dot(n, g.east), dot(n, g.north)));
        if (az < 0.0) az += 360.0;
        int sector = int(floor(mod(az + 22.5, 360.0) / 45.0)) % 8;
        c = mix(c, vec3(0.35, 0.1, 0.85), kAspectBlend * aspectOn(sector));
    }
    if (_VL_SnowSim == 1) {
        float snow;
        if (_VL_AutoSnowCover == 1) {
            vec4 m = texture(_SnowMask, snowMaskUv);
            snow = m.r * m.a;
        } else {
            float jitter = (texture(_SnowNoise, snowNoiseUv).r - 0.5) * kSnowEdge;
            snow = smoothstep(-kSnowEdge, kSnowEdge, g.height + jitter - float(_VL_SnowCoverAltitude));
        }
        snow *= 1.0 - smoothstep(kSnowSteepDeg - 10.0, kSnowSteepDeg, slopeDeg);
        c = mix(c, texture(_SnowTexture, snowTextureUv).rgb, clamp(snow, 0.0, 1.0));
    }
    if (_VL_EnableTerrainGrid == 1) {
        vec2 deg = degrees(vec2(g.lat, g.lon));
        float line = max(gridLines(deg, 0.01), gridLines(deg, 0.1));
        c = mix(c, vec3(0.05), 0.6 * line);
    }
    return c;
}
// ---- end of the terrain-analysis block ------------------------------------------------------------

void main() {
    if (outsideClipSphere() || skirtWhileClipping()) discard;
    vec4 c = texture(_MainTex, uv) * _Color;
    c.rgb = terrainAnalysis(c.rgb);
    if (vl_FogParams.x > 0.5) {
        float f = clamp((vl_FogParams.z - viewDistance) / max(vl_FogParams.z - vl_FogParams.y, 1e-6), 0.0, 1.0);
        c.rgb = mix(vl_FogColor.rgb, c.rgb, f);
    }
    c.a *= _VL_TileAlpha;
    vl_FragColor = c;
}
#endif
