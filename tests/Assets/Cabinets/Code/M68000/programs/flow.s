| Program flow test: a DBcc loop, JSR/RTS into a subroutine with a LINK frame
| and MOVEM saves, and TRAP #15 into a handler that returns with RTE. Results
| are stored from 0x9000 on; the program then spins at `done`.
        .text
        .org    0
        .long   0x00008000              | reset: supervisor stack
        .long   start                   | reset: first instruction
        .org    0xBC
        .long   trap15                  | TRAP #15 vector

        .org    0x400
start:
        move.w  #0x2700,%sr
        moveq   #0,%d0
        moveq   #9,%d1                  | ten rounds
loop:
        add.w   #3,%d0
        dbra    %d1,loop
        move.w  %d0,0x9000              | 30
        move.w  %d1,0x9002              | 0xFFFF after the loop
        move.l  #0x11111111,%d2
        move.l  #0x22222222,%d3
        move.l  #0x33333333,%a2
        jsr     sub
        move.l  %d2,0x9004              | restored by MOVEM
        move.l  %d3,0x9008
        move.l  %a2,0x900C
        move.l  %d4,0x9010              | the subroutine's result
        move.l  %a6,0x9014              | restored by UNLK
        trap    #15
after_trap:
        move.w  %d5,0x9018              | set by the handler
        move.w  %sr,%d6
        move.w  %d6,0x901A              | the status word RTE restored
        move.l  %sp,0x901C              | the stack is back at 0x8000
        move.l  #after_trap,0x9026      | where the trap should return
done:
        bra.s   done

sub:
        link    %a6,#-8
        movem.l %d2-%d3/%a2,-(%sp)
        move.l  #0x44444444,%d2
        clr.l   %d3
        move.l  %d3,%a2
        move.l  %d2,-4(%a6)             | a local in the frame
        move.l  -4(%a6),%d4
        add.l   %d4,%d4                 | 0x88888888
        movem.l (%sp)+,%d2-%d3/%a2
        unlk    %a6
        rts

trap15:
        move.w  #0x1234,%d5
        move.w  (%sp),0x9020            | the status word the trap pushed
        move.l  2(%sp),0x9022           | the return address
        rte
