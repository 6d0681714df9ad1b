Shader "Cabinet/Controls" {
    Properties {
        _MainTex ("Picture", 2D) = "black" {}
        _Color ("Tint", Color) = (1,1,1,1)
    }
    // The on-screen controls: their picture times the tint, unlit, blended
    // over what lies behind by the tint's alpha alone, so fading the tint
    // fades the whole control whatever the picture's own alpha holds.
    // Drawn after the opaque queue without depth writes.
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Lighting Off Fog { Mode Off }
        ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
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
    gl_FragColor = vec4(texture2D(_MainTex, v_uv).rgb * _Color.rgb, _Color.a);
}
#endif
"
                }
            }
        }
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Lighting Off Fog { Mode Off }
        ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Pass {
            SetTexture [_MainTex] { constantColor [_Color] combine texture * constant, constant }
        }
    }
    Fallback Off
}
