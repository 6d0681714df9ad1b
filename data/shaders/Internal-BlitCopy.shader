Shader "Hidden/BlitCopy" {
    Properties { _MainTex ("Texture", any) = "white" {} }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off Fog { Mode Off }
            SetTexture [_MainTex] { combine texture }
        }
    }
    Fallback Off
}
