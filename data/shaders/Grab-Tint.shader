Shader "FX/Grab Tint" {
    Properties {
        _Color ("Tint", Color) = (0.6,0.8,1,1)
    }
    // Glass: what is on the screen behind the object, grabbed before it is
    // drawn, tinted. Where the device runs no GLSL programs the glass is the
    // plain tint, half transparent.
    SubShader {
        Tags { "Queue" = "Transparent" "RenderType" = "Transparent" }
        GrabPass { }
        Pass {
            Lighting Off Fog { Mode Off }
            Program "vp" {
                SubProgram "gles " {
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
varying vec4 v_screen;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_screen = gl_Position;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _GrabTexture;
uniform vec4 _Color;
varying vec4 v_screen;
void main() {
    vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
    gl_FragColor = texture2D(_GrabTexture, uv) * _Color;
}
#endif
"
                }
            }
        }
    }
    SubShader {
        Tags { "Queue" = "Transparent" "RenderType" = "Transparent" }
        Pass {
            Lighting Off Fog { Mode Off }
            Blend SrcAlpha OneMinusSrcAlpha
            ZWrite Off
            Color (0.6,0.8,1,0.5)
        }
    }
    Fallback Off
}
