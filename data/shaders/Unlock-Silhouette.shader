Shader "Unlock/Silhouette" {
    Properties {
        _Color ("Silhouette", Color) = (0,0,0,1)
    }
    // A locked showpiece: its outline in one flat colour, without lighting.
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Lighting Off Fog { Mode Off }
        Pass {
            Color [_Color]
        }
    }
    Fallback Off
}
