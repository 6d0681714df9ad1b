Shader "Hall/Plain" {
    Properties {
        _Color ("Main Color", Color) = (1,1,1,1)
    }
    // "Hall/Diffuse" for a surface in a plain colour: the same lighting in
    // one pass, the colour taken as it is where "Hall/Diffuse" multiplies
    // it by its white default texture, so the picture is the same without
    // a texture read for every pixel. Devices without GLSL take VertexLit.
    SubShader {
        Tags { "RenderType" = "Opaque" }
        LOD 200
        Pass {
            Name "FORWARD"
            Tags { "LightMode" = "ForwardBase" }
            Program "vp" {
                SubProgram "gles " {
                    Keywords { "DIRECTIONAL" "LIGHTMAP_OFF" }
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
varying vec3 v_light;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    float diffuse = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
    v_light = glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * (diffuse * 2.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
varying vec3 v_light;
void main() {
    gl_FragColor = vec4(_Color.rgb * v_light, _Color.a);
}
#endif
"
                }
                SubProgram "gles " {
                    Keywords { "DIRECTIONAL" "LIGHTMAP_ON" }
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 duzad_LightmapST;
varying vec2 v_lightmapUV;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_lightmapUV = _glesMultiTexCoord1.xy * duzad_LightmapST.xy + duzad_LightmapST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D duzad_Lightmap;
uniform vec4 _Color;
varying vec2 v_lightmapUV;
void main() {
    vec3 lightmap = 2.0 * texture2D(duzad_Lightmap, v_lightmapUV).rgb;
    gl_FragColor = vec4(_Color.rgb * lightmap, _Color.a);
}
#endif
"
                }
                SubProgram "gles " {
                    Keywords { "DIRECTIONAL" "LIGHTMAP_OFF" "VERTEXLIGHT_ON" }
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 duzad_4LightPosX0;
uniform vec4 duzad_4LightPosY0;
uniform vec4 duzad_4LightPosZ0;
uniform vec4 duzad_4LightAtten0;
uniform vec4 duzad_LightColor0;
uniform vec4 duzad_LightColor1;
uniform vec4 duzad_LightColor2;
uniform vec4 duzad_LightColor3;
varying vec3 v_light;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 world = (_Object2World * _glesVertex).xyz;
    vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    float diffuse = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
    vec3 light = glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * (diffuse * 2.0);
    // The vertex lights (colours already doubled), falling off to nothing
    // at their range: 25 / range^2 is the attenuation factor each carries.
    vec4 toX = duzad_4LightPosX0 - world.x;
    vec4 toY = duzad_4LightPosY0 - world.y;
    vec4 toZ = duzad_4LightPosZ0 - world.z;
    vec4 d2 = toX * toX + toY * toY + toZ * toZ;
    vec4 nDotL = max(vec4(0.0), (toX * n.x + toY * n.y + toZ * n.z) * inversesqrt(max(d2, vec4(1e-12))));
    vec4 atten = clamp(1.0 - d2 * duzad_4LightAtten0 * 0.04, 0.0, 1.0);
    vec4 weight = nDotL * atten;
    light += duzad_LightColor0.rgb * weight.x + duzad_LightColor1.rgb * weight.y +
             duzad_LightColor2.rgb * weight.z + duzad_LightColor3.rgb * weight.w;
    v_light = light;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
varying vec3 v_light;
void main() {
    gl_FragColor = vec4(_Color.rgb * v_light, _Color.a);
}
#endif
"
                }
            }
        }
    }
    Fallback "VertexLit"
}
