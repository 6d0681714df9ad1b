; Benchmark load: ALU, loads, stack, calls, jumps and CB operations over a
; 64-byte table, in an endless loop.
        org     0
        ld      sp,0xF000
again:  ld      hl,0xE000
        ld      b,64
inner:  ld      a,(hl)
        add     a,b
        xor     0x55
        ld      (hl),a
        inc     hl
        rlc     (hl)
        srl     a
        bit     0,a
        jr      z,lowbit
        or      0x0F
lowbit:   push    af
        push    bc
        call    mix
        pop     bc
        pop     af
        and     0xF0
        cp      0x80
        jp      nc,upper
        sub     3
upper:   ld      c,a
        ld      d,c
        ld      e,b
        djnz    inner
        jp      again

mix:    ld      a,d
        adc     a,e
        sbc     a,c
        inc     a
        dec     e
        ex      de,hl
        ex      de,hl
        rr      d
        set     3,e
        ret
