| Benchmark program: a typical mix of moves, compares, branches, loops,
| subroutine calls with stack frames and register saves. Runs forever.
        .text
        .org    0
        .long   0x00008000
        .long   start
        .org    0x400
start:
        move.w  #0x2700,%sr
outer:
        lea     0x2000,%a0
        lea     0x3000,%a1
        moveq   #0,%d1
        move.w  #63,%d7
copy:
        move.l  (%a0)+,%d0
        add.l   %d0,%d1
        move.l  %d1,(%a1)+
        cmp.l   #0x10000,%d1
        bcs.s   1f
        sub.l   %d0,%d1
1:      move.w  -2(%a1),%d2
        and.w   #0x00FF,%d2
        beq.s   2f
        addq.w  #1,%d3
2:      dbra    %d7,copy
        jsr     sub
        tst.w   %d2
        bne.s   outer
        bra.s   outer
sub:
        movem.l %d0-%d3/%a0-%a1,-(%sp)
        link    %a6,#-16
        move.l  %d1,-4(%a6)
        move.w  (%a0),%d2
        move.b  (%a1),%d3
        lea     4(%a0),%a0
        clr.l   -8(%a6)
        unlk    %a6
        movem.l (%sp)+,%d0-%d3/%a0-%a1
        rts
