; Benchmark load: block moves and compares, and indexed forms (IX, IY and
; DD CB), in an endless loop.
        org     0
        ld      sp,0xF000
again:  ld      hl,0xE000
        ld      de,0xE800
        ld      bc,256
        ldir
        ld      ix,0xE800
        ld      iy,0xEA00
        ld      b,32
idxloop:  ld      a,(ix+0)
        add     a,(ix+1)
        ld      (iy+0),a
        inc     (ix+2)
        rl      (ix+3)
        bit     1,(iy+0)
        ld      (iy+1),b
        inc     ix
        inc     iy
        djnz    idxloop
        ld      hl,0xE000
        ld      bc,64
        ld      a,0x33
        cpir
        ld      hl,0xE9FF
        ld      de,0xEBFF
        ld      bc,128
        lddr
        jp      again
