Shader "RenderFX/Skybox" {
    Properties {
        _Tint ("Tint Color", Color) = (.5, .5, .5, .5)
        _FrontTex ("Front [+Z]", 2D) = "white" {}
        _BackTex ("Back [-Z]", 2D) = "white" {}
        _LeftTex ("Left [+X]", 2D) = "white" {}
        _RightTex ("Right [-X]", 2D) = "white" {}
        _UpTex ("Up [+Y]", 2D) = "white" {}
        _DownTex ("Down [-Y]", 2D) = "white" {}
    }
    // Six passes, one face each, in the order the skybox draws its faces:
    // +Z, -Z, +X, -X, +Y, -Y. The tint is doubled, so the default grey
    // shows the pictures unchanged.
    SubShader {
        Tags { "Queue" = "Background" "RenderType" = "Background" }
        Cull Off ZWrite Off Fog { Mode Off }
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
uniform sampler2D _FrontTex;
uniform vec4 _Tint;
varying vec2 v_uv;
void main() {
    vec4 tex = texture2D(_FrontTex, v_uv);
    gl_FragColor = vec4(tex.rgb * _Tint.rgb * 2.0, tex.a);
}
#endif
"
                }
            }
        }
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
uniform vec4 _Tint;
varying vec2 v_uv;
void main() {
    vec4 tex = texture2D(_BackTex, v_uv);
    gl_FragColor = vec4(tex.rgb * _Tint.rgb * 2.0, tex.a);
}
#endif
"
                }
            }
        }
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
uniform sampler2D _LeftTex;
uniform vec4 _Tint;
varying vec2 v_uv;
void main() {
    vec4 tex = texture2D(_LeftTex, v_uv);
    gl_FragColor = vec4(tex.rgb * _Tint.rgb * 2.0, tex.a);
}
#endif
"
                }
            }
        }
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
uniform sampler2D _RightTex;
uniform vec4 _Tint;
varying vec2 v_uv;
void main() {
    vec4 tex = texture2D(_RightTex, v_uv);
    gl_FragColor = vec4(tex.rgb * _Tint.rgb * 2.0, tex.a);
}
#endif
"
                }
            }
        }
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
uniform sampler2D _UpTex;
uniform vec4 _Tint;
varying vec2 v_uv;
void main() {
    vec4 tex = texture2D(_UpTex, v_uv);
    gl_FragColor = vec4(tex.rgb * _Tint.rgb * 2.0, tex.a);
}
#endif
"
                }
            }
        }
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
uniform sampler2D _DownTex;
uniform vec4 _Tint;
varying vec2 v_uv;
void main() {
    vec4 tex = texture2D(_DownTex, v_uv);
    gl_FragColor = vec4(tex.rgb * _Tint.rgb * 2.0, tex.a);
}
#endif
"
                }
            }
        }
    }
    // Devices without GLSL: the same six faces through texture stages.
    SubShader {
        Tags { "Queue" = "Background" "RenderType" = "Background" }
        Cull Off ZWrite Off Fog { Mode Off }
        Lighting Off
        Pass { SetTexture [_FrontTex] { constantColor [_Tint] combine texture * constant double } }
        Pass { SetTexture [_BackTex] { constantColor [_Tint] combine texture * constant double } }
        Pass { SetTexture [_LeftTex] { constantColor [_Tint] combine texture * constant double } }
        Pass { SetTexture [_RightTex] { constantColor [_Tint] combine texture * constant double } }
        Pass { SetTexture [_UpTex] { constantColor [_Tint] combine texture * constant double } }
        Pass { SetTexture [_DownTex] { constantColor [_Tint] combine texture * constant double } }
    }
    Fallback Off
}
