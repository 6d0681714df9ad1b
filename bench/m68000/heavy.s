| Benchmark program: heavy in shifts and rotates, multiplies and divides and
| bit operations on registers and memory. Runs forever.
        .text
        .org    0
        .long   0x00008000
        .long   start
        .org    0x400
start:
        move.w  #0x2700,%sr
        move.l  #0x12345678,%d0
        lea     0x2000,%a0
outer:
        move.w  #99,%d7
loop:
        move.l  %d0,%d1
        lsl.l   #3,%d1
        asr.w   #2,%d1
        ror.l   #5,%d1
        roxl.w  #1,%d1
        moveq   #13,%d2
        lsr.l   %d2,%d1
        asl.b   %d2,%d1
        mulu.w  %d1,%d0
        muls.w  #-3,%d1
        move.l  %d0,%d3
        or.l    #1,%d3
        divu.w  #7,%d3
        move.l  %d1,%d4
        divs.w  #-5,%d4
        btst    %d7,%d0
        bset    #3,%d1
        bclr    %d2,%d0
        bchg    #1,(%a0)
        bset    %d7,1(%a0)
        btst    #2,(%a0)
        eor.l   %d4,%d0
        addq.l  #7,%d0
        dbra    %d7,loop
        bra.s   outer
