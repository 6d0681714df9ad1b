Shader "Hidden/Internal-Halo" {
    Properties { _HaloFalloff ("Falloff", 2D) = "white" {} }
    SubShader {
        Tags { "RenderType" = "Overlay" }
        Lighting Off
        Blend One One
        ZWrite Off Cull Off Fog { Color (0,0,0,0) }
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
        Pass {
            SetTexture [_HaloFalloff] { combine texture alpha * primary }
        }
    }
    Fallback Off
}
