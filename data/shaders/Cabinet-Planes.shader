Shader "Cabinet/Planes" {
    Properties {
        _BackTex ("Background", 2D) = "black" {}
        _FrontTex ("Foreground", 2D) = "black" {}
        _Color ("Tint", Color) = (1,1,1,1)
    }
    // A title's two picture planes, the foreground over the background by
    // its alpha, times the tint, without lighting or fog: a GLSL program
    // where the device runs them, texture stages elsewhere.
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
varying vec2 v_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _BackTex;
uniform sampler2D _FrontTex;
uniform vec4 _Color;
varying vec2 v_uv;
void main() {
    vec4 back = texture2D(_BackTex, v_uv);
    vec4 front = texture2D(_FrontTex, v_uv);
    gl_FragColor = vec4(mix(back.rgb, front.rgb, front.a), 1.0) * _Color;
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
            SetTexture [_BackTex] { combine texture }
            SetTexture [_FrontTex] { combine texture lerp(texture) previous }
            SetTexture [_FrontTex] { constantColor [_Color] combine previous * constant }
        }
    }
    Fallback Off
}
