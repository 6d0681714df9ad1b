| Arithmetic test: divides, multiplies, shifts and rotates, bit operations,
| decimal add, negation and the compares, each result stored in turn from
| 0x9000 on (longs unless noted). The program then spins at `done`.
        .text
        .org    0
        .long   0x00008000
        .long   start

        .org    0x400
start:
        move.w  #0x2700,%sr
        lea     0x9000,%a0
        move.l  #100,%d0
        divu.w  #7,%d0                  | 9000: 0x0002000E
        move.l  %d0,(%a0)+
        move.l  #-100,%d1
        divs.w  #7,%d1                  | 9004: 0xFFFEFFF2
        move.l  %d1,(%a0)+
        move.w  #0xFFFF,%d2
        mulu.w  %d2,%d2                 | 9008: 0xFFFE0001
        move.l  %d2,(%a0)+
        moveq   #-2,%d3
        muls.w  #3,%d3                  | 900C: 0xFFFFFFFA
        move.l  %d3,(%a0)+
        move.l  #0x12345678,%d4
        swap    %d4                     | 9010: 0x56781234
        move.l  %d4,(%a0)+
        moveq   #0,%d5
        move.b  #0x80,%d5
        ext.w   %d5
        ext.l   %d5                     | 9014: 0xFFFFFF80
        move.l  %d5,(%a0)+
        move.l  #0x0F0F0F0F,%d6
        lsl.l   #4,%d6                  | 0xF0F0F0F0
        ror.w   #4,%d6                  | 0xF0F00F0F
        asr.l   #8,%d6                  | 9018: 0xFFF0F00F
        move.l  %d6,(%a0)+
        moveq   #1,%d7
        moveq   #40,%d0
        lsl.l   %d0,%d7                 | 901C: 0 (a count beyond the width)
        move.l  %d7,(%a0)+
        bset    #31,%d7
        bchg    #0,%d7
        bclr    #31,%d7                 | 9020: 0x00000001
        move.l  %d7,(%a0)+
        moveq   #0,%d0
        move.b  #0x45,%d0
        moveq   #0x38,%d1
        andi.b  #0xEF,%ccr              | X = 0
        abcd    %d1,%d0                 | 9024: 0x00000083
        move.l  %d0,(%a0)+
        move.l  #0x7FFFFFFF,%d2
        addq.l  #1,%d2                  | 9028: 0x80000000
        move.w  %sr,%d3
        andi.w  #0x1F,%d3               | 902C (word): N and V = 0x000A
        move.l  %d2,(%a0)+
        move.w  %d3,(%a0)+
        moveq   #5,%d4
        neg.l   %d4
        not.w   %d4                     | 902E: 0xFFFF0004
        move.l  %d4,(%a0)+
        move.l  #0x1000,%d0
        cmpi.l  #0x1000,%d0
        seq     %d1                     | 9032 (byte): 0xFF
        move.b  %d1,(%a0)+
        move.b  #0x01,(%a0)
        bset    #7,(%a0)                | 9033 (byte): 0x81
        addq.l  #1,%a0
        move.w  #0x4000,(%a0)
        asl.w   (%a0)                   | 9034 (word): 0x8000
        addq.l  #2,%a0
        moveq   #0,%d0
        move.w  #0x1234,%d0
        rol.w   #4,%d0                  | 0x2341
        roxr.w  #1,%d0                  | X was cleared by ROL? (ROL leaves X)
        move.l  %d0,(%a0)+              | 9036
        moveq   #3,%d1
        moveq   #-1,%d2
        eor.l   %d1,%d2                 | 903A: 0xFFFFFFFC
        move.l  %d2,(%a0)+
        move.l  #0x00010000,%d3
        sub.l   #1,%d3                  | 903E: 0x0000FFFF
        move.l  %d3,(%a0)+
        move.l  #0xFFFFFFFF,%d4
        moveq   #1,%d5
        addx.l  %d5,%d4                 | 0, X = 1 (X was 0 from SUB)
        moveq   #0,%d6
        addx.l  %d6,%d6                 | 9042: 1 (the carry)
        move.l  %d6,(%a0)+
        exg     %d6,%a1
        move.l  %a1,(%a0)+              | 9046: 1
done:
        bra.s   done
