// The see-through composite, drawn over the whole screen after the main camera. _MainTex is the
// main camera's picture and _CameraDepthTexture its depth; the see-through layer comes as the depth
// picture (_secondCameraDepth, 1 where nothing was drawn) and the colour picture
// (_secondCameraColor, cleared to white). Where the layer lies in front of the scene (within
// _depthRange) it shows as drawn; behind the terrain its colour is blended in with
// _colorBlendingOpacity when _enableColorBlending is 1. With _enableAROutput the phone camera's
// picture takes the place of the sky.
//! ztest always
//! zwrite off
//! cull off
#ifdef VERTEX
out vec2 uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _secondCameraDepth;
uniform sampler2D _secondCameraColor;
uniform sampler2D _phoneCameraTexture;
uniform float _depthRange;
uniform float _colorBlendingOpacity;
uniform int _enableColorBlending;
uniform int _enableAROutput;
out vec4 vl_FragColor;
void main() {
    vec4 scene = texture(_MainTex, uv);
    float sceneDepth = texture(_CameraDepthTexture, uv).r;
    if (_enableAROutput == 1 && sceneDepth >= 1.0) scene = texture(_phoneCameraTexture, uv);
    float layerDepth = texture(_secondCameraDepth, uv).r;
    vec4 layerColor = texture(_secondCameraColor, uv);
    vec3 c = scene.rgb;
    if (layerDepth < 1.0) {
        if (layerDepth <= sceneDepth + _depthRange)
            c = layerColor.rgb;
        else if (_enableColorBlending == 1)
            c = mix(scene.rgb, layerColor.rgb, clamp(_colorBlendingOpacity, 0.0, 1.0));
    }
    vl_FragColor = vec4(c, 1.0);
}
#endif
