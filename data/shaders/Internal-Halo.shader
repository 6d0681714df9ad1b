Shader "Hidden/Internal-Halo" {
    // No property of its own: the falloff is the render settings' global
    // "_HaloFalloff" texture, which a material default would hide.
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
