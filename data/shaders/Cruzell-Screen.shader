Shader "Cabinet/Cruzell Screen" {
    Properties {
        _Layer0 ("Playfield", 2D) = "black" {}
        _Layer1 ("Motion objects", 2D) = "black" {}
        _Layer2 ("Alphanumerics", 2D) = "black" {}
        _Color ("Tint", Color) = (1,1,1,1)
    }
    // The three picture layers over each other in layer order, each
    // covering the ones below by its alpha; unlit, no fog. A GLSL program
    // where the device runs them, blended passes elsewhere.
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
uniform sampler2D _Layer0;
uniform sampler2D _Layer1;
uniform sampler2D _Layer2;
uniform vec4 _Color;
varying vec2 v_uv;
void main() {
    vec4 c = texture2D(_Layer0, v_uv);
    vec4 m = texture2D(_Layer1, v_uv);
    vec4 a = texture2D(_Layer2, v_uv);
    vec3 rgb = mix(mix(c.rgb, m.rgb, m.a), a.rgb, a.a);
    gl_FragColor = vec4(rgb, 1.0) * _Color;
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
            SetTexture [_Layer0] { constantColor [_Color] combine texture * constant }
        }
        Pass {
            Blend SrcAlpha OneMinusSrcAlpha
            SetTexture [_Layer1] { constantColor [_Color] combine texture * constant, texture }
        }
        Pass {
            Blend SrcAlpha OneMinusSrcAlpha
            SetTexture [_Layer2] { constantColor [_Color] combine texture * constant, texture }
        }
    }
    Fallback Off
}
