; Checks the ED, DD, FD and DD/FD CB forms against the values they must give,
; and reports through the ports: "PASS" (sent with OTIR) to port 0x01, or the
; number of the failing check to port 0x02. Runs with IM 2 and vector 0, so no
; interrupt is taken. Bytes pasmo has no mnemonic for are DEFB, named beside.
TESTNO  equ     0xE000

        org     0
        ld      sp,0xF000
        im      2
        di

        ld      a,1             ; LDIR
        ld      (TESTNO),a
        ld      hl,table
        ld      de,0xE100
        ld      bc,5
        ldir
        jp      pe,fail         ; P/V clear: BC = 0
        ld      a,b
        or      c
        jp      nz,fail
        ld      a,(0xE104)
        cp      0x44
        jp      nz,fail

        ld      a,2             ; CPIR stops on the match with BC left
        ld      (TESTNO),a
        ld      hl,table
        ld      bc,0x0305
        ld      a,0x44
        cpir
        jp      nz,fail
        jp      po,fail
        ld      a,b
        cp      3
        jp      nz,fail
        ld      a,c
        or      a
        jp      nz,fail

        ld      a,3             ; SBC HL,DE overflows
        ld      (TESTNO),a
        ld      hl,0x8000
        ld      de,1
        or      a
        sbc     hl,de
        jp      po,fail
        ld      a,h
        cp      0x7F
        jp      nz,fail

        ld      a,4             ; ADC HL,BC to zero with carry
        ld      (TESTNO),a
        ld      hl,0xFFFF
        ld      bc,0
        scf
        adc     hl,bc
        jp      nz,fail
        jp      nc,fail

        ld      a,5             ; NEG
        ld      (TESTNO),a
        ld      a,0x80
        neg
        jp      nc,fail
        jp      po,fail
        cp      0x80
        jp      nz,fail

        ld      a,6             ; RLD, then RRD back
        ld      (TESTNO),a
        ld      hl,0xE108
        ld      (hl),0x34
        ld      a,0x12
        rld
        cp      0x13
        jp      nz,fail
        ld      a,(hl)
        cp      0x42
        jp      nz,fail
        ld      a,0x13
        rrd
        cp      0x12
        jp      nz,fail
        ld      a,(hl)
        cp      0x34
        jp      nz,fail

        ld      a,7             ; LD (nn),BC and LD DE,(nn)
        ld      (TESTNO),a
        ld      bc,0x1234
        ld      (0xE110),bc
        ld      de,(0xE110)
        ld      a,d
        cp      0x12
        jp      nz,fail
        ld      a,e
        cp      0x34
        jp      nz,fail

        ld      a,8             ; LD I,A and LD A,I with P/V from the enable bit
        ld      (TESTNO),a
        ld      a,0x55
        ld      i,a
        xor     a
        ld      a,i
        jp      pe,fail
        cp      0x55
        jp      nz,fail
        ei
        ld      a,i
        di
        jp      po,fail

        ld      a,9             ; (IX+d) loads, stores and INC
        ld      (TESTNO),a
        ld      ix,0xE120
        ld      (ix+3),0x99
        ld      a,(ix+3)
        cp      0x99
        jp      nz,fail
        inc     (ix+3)
        ld      a,(0xE123)
        cp      0x9A
        jp      nz,fail
        ld      ix,0xE130
        ld      (ix-16),0x77
        ld      a,(0xE120)
        cp      0x77
        jp      nz,fail

        ld      a,10            ; ADD IX,BC and the halves of IX
        ld      (TESTNO),a
        ld      ix,0x1000
        ld      bc,0x0234
        add     ix,bc
        ld      a,ixh
        cp      0x12
        jp      nz,fail
        ld      a,ixl
        cp      0x34
        jp      nz,fail
        ld      ixh,0x56
        inc     ixl
        push    ix
        pop     hl
        ld      a,h
        cp      0x56
        jp      nz,fail
        ld      a,l
        cp      0x35
        jp      nz,fail

        ld      a,11            ; LD H,(IX+d) loads H, not IXH
        ld      (TESTNO),a
        ld      ix,0xE120
        ld      hl,0
        ld      h,(ix+0)
        ld      a,h
        cp      0x77
        jp      nz,fail
        ld      a,ixh
        cp      0xE1
        jp      nz,fail

        ld      a,12            ; EX (SP),IX
        ld      (TESTNO),a
        ld      hl,0xABCD
        push    hl
        ld      ix,0x1234
        ex      (sp),ix
        pop     hl
        ld      a,h
        cp      0x12
        jp      nz,fail
        ld      a,ixh
        cp      0xAB
        jp      nz,fail

        ld      a,13            ; DD CB on (IX+d)
        ld      (TESTNO),a
        ld      ix,0xE140
        ld      (ix+1),0x81
        rlc     (ix+1)
        jp      nc,fail
        ld      a,(0xE141)
        cp      0x03
        jp      nz,fail
        bit     1,(ix+1)
        jp      z,fail
        set     7,(ix+1)
        res     0,(ix+1)
        ld      a,(0xE141)
        cp      0x82
        jp      nz,fail

        ld      a,14            ; DD/FD CB on the index halves and on B
        ld      (TESTNO),a
        ld      ix,0x8001
        defb    0xDD,0xCB,0x00,0x04     ; RLC IXH
        jp      nc,fail
        push    ix
        pop     hl
        ld      a,h
        cp      0x01
        jp      nz,fail
        ld      iy,0x0001
        defb    0xFD,0xCB,0xFE,0x85     ; RES 0,IYL
        push    iy
        pop     hl
        ld      a,h
        or      l
        jp      nz,fail
        ld      b,0x80
        defb    0xDD,0xCB,0x7F,0x00     ; RLC B
        ld      a,b
        cp      0x01
        jp      nz,fail

        ld      a,15            ; DD EB exchanges DE and IX
        ld      (TESTNO),a
        ld      ix,0x1111
        ld      de,0x2222
        ld      hl,0x3333
        defb    0xDD,0xEB               ; EX DE,IX
        ld      a,d
        cp      0x11
        jp      nz,fail
        ld      a,ixh
        cp      0x22
        jp      nz,fail
        ld      a,h
        cp      0x33
        jp      nz,fail

        ld      a,16            ; DD ED 42: SBC IX,BC; DD ED 6B: LD IX,(nn)
        ld      (TESTNO),a
        ld      ix,0x1000
        ld      bc,1
        scf
        defb    0xDD,0xED,0x42          ; SBC IX,BC
        ld      a,ixh
        cp      0x0F
        jp      nz,fail
        ld      a,ixl
        cp      0xFE
        jp      nz,fail
        defb    0xDD,0xED,0x6B,0x10,0xE1 ; LD IX,(0xE110)
        ld      a,ixh
        cp      0x12
        jp      nz,fail

        ld      a,17            ; prefix chains: the last prefix counts
        ld      (TESTNO),a
        ld      iy,0
        defb    0xDD,0xDD,0x21,0x34,0x12 ; LD IX,0x1234
        defb    0xFD,0xDD,0x21,0x78,0x56 ; LD IX,0x5678
        ld      a,ixh
        cp      0x56
        jp      nz,fail
        ld      a,iyh
        or      a
        jp      nz,fail
        defb    0xDD,0x3C               ; INC A
        cp      0x01
        jp      nz,fail

        ld      a,18            ; (IY+d) arithmetic
        ld      (TESTNO),a
        ld      iy,0xE150
        ld      (iy+2),0x10
        ld      a,0x30
        sub     (iy+2)
        cp      0x20
        jp      nz,fail

        ld      a,19            ; INI and IN r,(C) (the board answers 0x5C)
        ld      (TESTNO),a
        ld      hl,0xE160
        ld      bc,0x0103
        ini
        jp      nz,fail
        ld      a,(0xE160)
        cp      0x5C
        jp      nz,fail
        in      e,(c)
        ld      a,e
        cp      0x5C
        jp      nz,fail

        ld      a,20            ; LDDR
        ld      (TESTNO),a
        ld      hl,table+4
        ld      de,0xE174
        ld      bc,5
        lddr
        ld      a,(0xE170)
        cp      0x40
        jp      nz,fail
        ld      a,b
        or      c
        jp      nz,fail

        ld      a,0xFF          ; every check passed
        ld      (TESTNO),a
        ld      hl,pass
        ld      bc,0x0401       ; B = 4 bytes, C = port 0x01
        otir
idle:   jr      idle

fail:   ld      a,(TESTNO)
        out     (0x02),a
stop:   jr      stop

table:  defb    0x40,0x41,0x42,0x43,0x44
pass:   defb    "PASS"
