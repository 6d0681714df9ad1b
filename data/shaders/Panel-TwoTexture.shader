Shader "Hall/Panel" {
    Properties {
        _MainTex ("Panel", 2D) = "white" {}
        _OverlayTex ("Overlay (alpha blends it over)", 2D) = "black" {}
        _Color ("Tint", Color) = (1,1,1,1)
    }
    // A hall panel: its picture with a second one laid over it by the
    // overlay's alpha, times the tint, without lighting or fog.
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Lighting Off Fog { Mode Off }
        Pass {
            SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
            SetTexture [_OverlayTex] { combine texture lerp (texture) previous }
        }
    }
    Fallback Off
}
