Shader "Seed" {
Properties { _MainTex ("Base", 2D) = "white" {} }
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        Blend SrcAlpha OneMinusSrcAlpha
        Lighting On
        SetTexture [_MainTex] { combine texture * primary double }
    }
}
}
