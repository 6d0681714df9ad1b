; A frame loop as the home-made titles have it: the work is done in the
; interrupt routine (here a 200-turn loop over memory), and the main program
; waits on a jump to itself.
        org 0x0000
        di
        ld sp, 0xD000
        im 1
        ei
idle:
        jr idle

        org 0x0038
        push af
        push bc
        push hl
        ld hl, 0xC000
        ld b, 200
work:
        ld a, (hl)
        add a, b
        ld (hl), a
        inc hl
        djnz work
        pop hl
        pop bc
        pop af
        ei
        reti
