; Exercises the unprefixed and CB groups over a frame list with IM 1
; interrupts. Results go to a block at 0xE000; port 0x40 gets 0x11, port 0x42
; the byte read from port 0x41; a failure writes 0xEE to port 0xFF.
RESULT  equ     0xE000

        org     0
        jp      start

        org     0x38            ; IM 1: count the interrupts
        push    af
        ld      a,(RESULT+15)
        inc     a
        ld      (RESULT+15),a
        pop     af
        ei
        ret

        org     0x66            ; reached by opcode 0x76
        ld      a,0x66
        ld      (RESULT+14),a
        ret

        org     0x100
start:  ld      sp,0xF000
        im      1
        ld      a,0x7F
        add     a,1             ; A = 0x80, F = 0x94
        push    af
        pop     bc
        ld      a,b
        ld      (RESULT+0),a
        ld      a,c
        ld      (RESULT+1),a
        ld      a,0x15
        add     a,0x27
        daa                     ; 15 + 27 = 42 in decimal
        ld      (RESULT+2),a
        xor     a
        ld      b,10
total:  add     a,b
        djnz    total             ; 55 = 0x37
        ld      (RESULT+3),a
        ld      a,0x81
        rlc     a               ; 0x03, carry set
        rl      a               ; 0x07
        ld      (RESULT+4),a
        ld      b,0x80
        defb    0xCB,0x30       ; SLL B: 0x01
        ld      a,b
        ld      (RESULT+5),a
        ld      hl,RESULT+6
        set     7,(hl)
        set     0,(hl)
        res     7,(hl)          ; 0x01
        ld      c,0xF0
        srl     c               ; 0x78
        bit     3,c
        jr      z,fail
        ld      a,c
        ld      (RESULT+7),a
        ld      hl,0x0FFF
        ld      de,0x0001
        add     hl,de
        ld      (RESULT+8),hl      ; 0x00, 0x10
        ld      hl,0x1234
        push    hl
        ld      hl,0xABCD
        ex      (sp),hl         ; HL = 0x1234, stack top 0xABCD
        pop     de
        ld      a,d
        ld      (RESULT+10),a
        ld      a,e
        ld      (RESULT+11),a
        call    get5a
        ld      (RESULT+12),a      ; 0x5A
        halt                    ; calls 0x0066
        ld      a,0x11
        out     (0x40),a
        in      a,(0x41)
        out     (0x42),a
        cp      0x5C
        jr      nz,fail
        ld      a,1
        ld      (RESULT+13),a
        ei
idle:   jr      idle

fail:   ld      a,0xEE
        out     (0xFF),a
        di
stop:   jr      stop

get5a:  ld      a,0x5A
        ret
