Shader "Unlock/Silhouette Transparent" {
    Properties {
        _Color ("Silhouette", Color) = (0,0,0,0.8)
    }
    // A locked showpiece's see-through parts (glass, flames): a flat colour
    // blended over what lies behind.
    SubShader {
        Tags { "Queue" = "Transparent" "RenderType" = "Transparent" }
        Lighting Off Fog { Mode Off } ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Pass {
            Color [_Color]
        }
    }
    Fallback Off
}
