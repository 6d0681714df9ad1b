Shader "Unlock/Showpiece Shine" {
    Properties {
        _Color ("Main Color", Color) = (1,1,1,1)
        _Emission ("Glow", Color) = (0.35,0.3,0.1,1)
        _MainTex ("Base (RGB)", 2D) = "white" {}
    }
    // The showpiece's shining part once it is unlocked: lit like the plain
    // showpiece, with a warm glow added so that it stands out.
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Material {
                Diffuse [_Color]
                Ambient [_Color]
                Emission [_Emission]
            }
            Lighting On
            SetTexture [_MainTex] { constantColor [_Color] Combine texture * primary double, texture * constant }
        }
    }
    Fallback Off
}
