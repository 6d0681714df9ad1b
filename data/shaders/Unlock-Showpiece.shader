Shader "Unlock/Showpiece" {
    Properties {
        _Color ("Main Color", Color) = (1,1,1,1)
        _MainTex ("Base (RGB)", 2D) = "white" {}
    }
    // An unlocked showpiece in its own colours, lit by the vertex lights.
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Material {
                Diffuse [_Color]
                Ambient [_Color]
            }
            Lighting On
            SetTexture [_MainTex] { constantColor [_Color] Combine texture * primary double, texture * constant }
        }
    }
    Fallback Off
}
