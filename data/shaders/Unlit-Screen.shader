Shader "Cabinet/Screen" {
    Properties {
        _MainTex ("Screen", 2D) = "black" {}
        _Color ("Tint", Color) = (1,1,1,1)
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Lighting Off Fog { Mode Off }
        Pass {
            SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
        }
    }
    Fallback Off
}
