Shader "Seed/Program" {
SubShader { Pass {
    /* nested /* comment */ */
#line 10
    Program "vp" { SubProgram "gles " { Keywords { "POINT" } Bind "vertex" Vertex Matrix 0 [_M] Vector 4 [_C] "!!GLES" } }
    Program "fp" { SubProgram "gles " { SetTexture 0 [_MainTex] 2D "!!GLES" } SubProgram "opengl" { "x" } }
} }
}
