Shader "Cabinet/Screen" {
    Properties {
        _MainTex ("Screen", 2D) = "black" {}
        _Color ("Tint", Color) = (1,1,1,1)
    }
    // The emulated picture as it is, times the tint, without lighting or
    // fog: a GLSL program where the device runs them, texture stages
    // elsewhere.
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Lighting Off Fog { Mode Off }
        Pass {
            Program "vp" {
                SubProgram "gles " {
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying vec2 v_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(_MainTex, v_uv) * _Color;
}
#endif
"
                }
            }
        }
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Lighting Off Fog { Mode Off }
        Pass {
            SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
        }
    }
    Fallback Off
}
