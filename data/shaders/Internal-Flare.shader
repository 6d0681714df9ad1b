Shader "Hidden/Internal-Flare" {
    Properties { _FlareTexture ("Flare", 2D) = "black" {} }
    SubShader {
        Tags { "RenderType" = "Overlay" }
        Lighting Off
        Blend One One
        ZWrite Off ZTest Always Cull Off Fog { Mode Off }
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
        Pass {
            SetTexture [_FlareTexture] { combine texture * primary }
        }
    }
    Fallback Off
}
