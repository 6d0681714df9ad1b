Shader "Transparent/Diffuse" {
    Properties {
        _Color ("Main Color", Color) = (1,1,1,1)
        _MainTex ("Base (RGB) Trans (A)", 2D) = "white" {}
    }
    // As "Diffuse", blended over what is behind by the alpha of the texture
    // times the colour; drawn after the opaque queue without depth writes.
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        LOD 200
        ZWrite Off
        Pass {
            Name "FORWARD"
            Tags { "LightMode" = "ForwardBase" }
            Blend SrcAlpha OneMinusSrcAlpha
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
            }
        }
        Pass {
            Name "FORWARD"
            Tags { "LightMode" = "ForwardAdd" }
            Blend SrcAlpha One Fog { Color (0,0,0,0) }
            Program "vp" {
                SubProgram "gles " {
                    Keywords { "POINT" }
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _LightMatrix0;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
varying vec2 v_uv;
varying vec3 v_light;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    vec4 world = _Object2World * _glesVertex;
    vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    vec3 toLight = _WorldSpaceLightPos0.xyz - world.xyz;
    float diffuse = max(0.0, dot(n, normalize(toLight)));
    vec3 inLight = (_LightMatrix0 * world).xyz;
    float atten = clamp(1.0 - dot(inLight, inLight), 0.0, 1.0);
    v_light = _LightColor0.rgb * (diffuse * atten * 2.0);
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
                    Keywords { "DIRECTIONAL" }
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
varying vec2 v_uv;
varying vec3 v_light;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    float diffuse = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
    v_light = _LightColor0.rgb * (diffuse * 2.0);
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
                    Keywords { "SPOT" }
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _LightMatrix0;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
varying vec2 v_uv;
varying vec3 v_light;
varying vec4 v_inLight;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    vec4 world = _Object2World * _glesVertex;
    vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    vec3 toLight = _WorldSpaceLightPos0.xyz - world.xyz;
    float diffuse = max(0.0, dot(n, normalize(toLight)));
    v_light = _LightColor0.rgb * (diffuse * 2.0);
    v_inLight = _LightMatrix0 * world;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
varying vec2 v_uv;
varying vec3 v_light;
varying vec4 v_inLight;
void main() {
    vec4 albedo = texture2D(_MainTex, v_uv) * _Color;
    // Inside the cone in front of the light: full at its axis, nothing at
    // its rim; the distance falls off along the axis.
    vec2 cone = v_inLight.w > 0.0 ? v_inLight.xy / v_inLight.w : vec2(1.0);
    float spot = v_inLight.z > 0.0 ? clamp(1.0 - 4.0 * dot(cone, cone), 0.0, 1.0) : 0.0;
    float atten = spot * clamp(1.0 - v_inLight.z * v_inLight.z, 0.0, 1.0);
    gl_FragColor = vec4(albedo.rgb * v_light * atten, albedo.a);
}
#endif
"
                }
            }
        }
    }
    // Devices without GLSL: vertex lighting, blended the same way.
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        LOD 100
        ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Pass {
            Tags { "LightMode" = "Vertex" }
            Material {
                Diffuse [_Color]
                Ambient [_Color]
            }
            Lighting On
            SetTexture [_MainTex] { constantColor [_Color] Combine texture * primary double, texture * constant }
        }
    }
    Fallback Off
}
