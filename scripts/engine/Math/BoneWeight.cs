// The skinning weights of one mesh vertex: four weights, then the four bone
// indices they apply to, in the engine's layout.
using System;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    [StructLayout(LayoutKind.Sequential)]
    public struct BoneWeight
    {
        float m_Weight0;
        float m_Weight1;
        float m_Weight2;
        float m_Weight3;
        int m_BoneIndex0;
        int m_BoneIndex1;
        int m_BoneIndex2;
        int m_BoneIndex3;

        public float weight0 { get { return m_Weight0; } set { m_Weight0 = value; } }
        public float weight1 { get { return m_Weight1; } }
        public float weight2 { get { return m_Weight2; } }
        public float weight3 { get { return m_Weight3; } }
        public int boneIndex0 { get { return m_BoneIndex0; } set { m_BoneIndex0 = value; } }
        public int boneIndex1 { get { return m_BoneIndex1; } }
        public int boneIndex2 { get { return m_BoneIndex2; } }
        public int boneIndex3 { get { return m_BoneIndex3; } }

        public override int GetHashCode()
        {
            return m_BoneIndex0 ^ (m_BoneIndex1 << 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^
                   (FloatHash.Of(m_Weight0) << 5) ^ (FloatHash.Of(m_Weight1) << 4) ^ (FloatHash.Of(m_Weight2) >> 4) ^
                   (FloatHash.Of(m_Weight3) >> 3);
        }

        public override bool Equals(object other)
        {
            if (!(other is BoneWeight))
                return false;
            BoneWeight bw = (BoneWeight)other;
            return m_BoneIndex0 == bw.m_BoneIndex0 && m_BoneIndex1 == bw.m_BoneIndex1 && m_BoneIndex2 == bw.m_BoneIndex2 &&
                   m_BoneIndex3 == bw.m_BoneIndex3 &&
                   new Vector4(m_Weight0, m_Weight1, m_Weight2, m_Weight3)
                       .Equals(new Vector4(bw.m_Weight0, bw.m_Weight1, bw.m_Weight2, bw.m_Weight3));
        }
    }
}
