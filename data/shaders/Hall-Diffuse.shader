Shader "Hall/Diffuse" {
    Properties {
        _Color ("Main Color", Color) = (1,1,1,1)
        _MainTex ("Base (RGB)", 2D) = "white" {}
    }
    // The hall's lit surfaces in one pass: the main directional light, the
    // ambient and up to four vertex lights, or the lightmap. Without an
    // additive pass every further light reaches the object as a vertex
    // light, lit at the vertices as the additive pass of "Diffuse" would
    // light it, so each surface is shaded once. Devices without GLSL take
    // VertexLit.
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
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
varying vec2 v_uv;
varying vec3 v_light;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    float diffuse = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
    v_light = glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * (diffuse * 2.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
varying vec2 v_uv;
varying vec3 v_light;
void main() {
    vec4 albedo = texture2D(_MainTex, v_uv) * _Color;
    gl_FragColor = vec4(albedo.rgb * v_light, albedo.a);
}
#endif
"
                }
                SubProgram "gles " {
                    Keywords { "DIRECTIONAL" "LIGHTMAP_ON" }
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 duzad_LightmapST;
varying vec2 v_uv;
varying vec2 v_lightmapUV;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    v_lightmapUV = _glesMultiTexCoord1.xy * duzad_LightmapST.xy + duzad_LightmapST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D duzad_Lightmap;
uniform vec4 _Color;
varying vec2 v_uv;
varying vec2 v_lightmapUV;
void main() {
    vec4 albedo = texture2D(_MainTex, v_uv) * _Color;
    vec3 lightmap = 2.0 * texture2D(duzad_Lightmap, v_lightmapUV).rgb;
    gl_FragColor = vec4(albedo.rgb * lightmap, albedo.a);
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
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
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
varying vec2 v_uv;
varying vec3 v_light;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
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
uniform sampler2D _MainTex;
uniform vec4 _Color;
varying vec2 v_uv;
varying vec3 v_light;
void main() {
    vec4 albedo = texture2D(_MainTex, v_uv) * _Color;
    gl_FragColor = vec4(albedo.rgb * v_light, albedo.a);
}
#endif
"
                }
            }
        }
    }
    Fallback "VertexLit"
}
