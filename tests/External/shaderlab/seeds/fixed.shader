Shader "Seed/Transparent" {
Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB)", 2D) = "white" { TexGen EyeLinear }
    _Cutoff ("Cutoff", Range (0, 1)) = 0.5
}
Category {
    Cull Off
    SubShader {
        Tags { "Queue" = "Transparent" "LightMode" = "Vertex" }
        Pass {
            Blend SrcAlpha OneMinusSrcAlpha
            Lighting On
            Material { Diffuse [_Color] Ambient (1, 1, 1) }
            Fog { Mode Linear Color (0, 0, 0, 1) }
            BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord0 }
            SetTexture [_MainTex] { constantColor [_Color] combine texture * primary double, texture alpha * constant }
            SetTexture [_MainTex] { combine previous lerp(texture) constant }
        }
        GrabPass { Name "G" "_Grab" }
        UsePass "Other/BASE"
    }
}
Fallback "Diffuse", 1
}
