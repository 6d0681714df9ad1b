; Home-made Mazewick program: a test card for the Mazewick board.
;
; It sets interrupt mode 2 (the vector word at 0x00CA, the interrupt value
; written back through port 13 with I = 0), the line count (port 10), the
; split column (port 9) and the palette registers (ports 0-3 for set A,
; port 11 counting down for set B), then draws into video RAM through the
; magic window: a border, shifted and flipped rows, a box with a hole cut by
; XOR writes, an OR write whose collision byte it keeps, a patterned block
; copied by the block mover from the second program part and, once
; interrupts run, the title's name in expanded two-colour writes. Its
; interrupt routine, run twice a
; frame, marks the colour ranges (port 21 with A = 4-11, the lines from port
; 15): stars twinkle on lines 1-199 and colour 3 shimmers on lines 61-79; and
; it raises sound requests at 0xD240-0xD243 and speech (port 19 with HL =
; 0x9476) at fixed interrupt counts.
;
; Interrupt count c falls in frame (c + 1) / 2 after start-up, and the
; schedule repeats every 256 interrupts (128 frames), so
; `titlerun mazewick --skip-startup --frames 10 --sounds` prints:
;
;   frame 2: (10,8) (3,8)
;   frame 4: (3,60)
;   frame 5: (10,8) (3,8) (10,17) (3,17)
;   frame 6: (10,17) (3,17)
;   frame 8: (3,53)
;
; Fixed addresses kept free: 0x32DA-0x32ED and 0x3323-0x3335 (written by
; SkipStartup).
;
; A coin (port 16 bit 0 going low) gives a credit and start (the player
; count the board leaves at 0xD03C on a start press) spends it on a game of
; 200 frames (5 s at the board's 40 frames a second): the game-state byte
; 0xD349 is 1 while it runs, every frame with the first button (port 18 bit 5
; low) held adds 100 points to the score at 0xD31D (the high-score rows' format: thousands and hundreds, then hundred-
; thousands and ten-thousands, in packed decimal), and at its end the score
; goes into row 0 of the high-score table at 0xD304 and the state byte back
; to 0. The cabinet test's input (tests/data/cabinets/mazewick.txt) holds the
; button for 30 frames: the game ends with 3000 points. Nothing of the game
; is drawn, so the pictures stay the attract mode's.

counter     equ 0xC000          ; interrupts seen (16 bits)
collided    equ 0xC002          ; the collision byte of the OR write
credit      equ 0xC004          ; 1 after a coin, until start spends it
lastcoin    equ 0xC005          ; port 16 as the previous frame read it
gametimer   equ 0xC006          ; frames left in the running game (16 bits)
hiscores    equ 0xD304          ; 10 rows of 2 bytes
score       equ 0xD31D          ; 2 bytes in the rows' format
gamestate   equ 0xD349          ; 1 while a game runs
startline   equ 0xD03C          ; the players a start press asks for
requests    equ 0xD240

        org 0x0000
        di
        ld sp, 0xF000
        jp start

        org 0x00CA
        dw isr

        org 0x0100
start:
        im 2
        xor a
        ld i, a
        ld a, 0xCA              ; interrupt value = 0xCA | (I << 8)
        out (13), a
        ld hl, 0
        ld (counter), hl
        xor a
        ld (credit), a
        ld (gamestate), a
        ld (startline), a
        dec a
        ld (lastcoin), a
        ld a, 200
        out (10), a             ; 200 lines
        ld a, 10
        out (9), a              ; set B left of byte 20 (pixel 80)
        ld a, 0x00              ; set A: black, pink, green, cyan
        out (0), a
        ld a, 0x44
        out (1), a
        ld a, 0xA6
        out (2), a
        ld a, 0xE7
        out (3), a
        ld hl, set_b            ; set B through port 11: registers 7, 6, 5, 4
        ld b, 4
palette_b:
        ld a, (hl)
        out (11), a
        inc hl
        djnz palette_b
        call draw_border
        call draw_shift_flip
        call draw_box
        call draw_block
        ei
        call draw_name          ; after ei: the interrupts keep their frames
idle:
        jr idle

set_b:
        db 0x77, 0x35, 0x5E, 0x08       ; yellow, pink, red, deep blue

; Rows 4 and 195 in colour 1, and columns 0 and 319 between them, in plain
; writes through the window (address 80 y + x).
draw_border:
        xor a
        out (12), a
        ld hl, 80 * 4
        call fill_row
        ld hl, 80 * 195
        call fill_row
        ld hl, 80 * 5
        ld de, 79
        ld bc, 190 * 256 + 1    ; b = rows, c = 1
border_side:
        ld (hl), 0x40           ; leftmost pixel
        add hl, de
        ld (hl), c              ; rightmost pixel
        inc hl
        djnz border_side
        ret

fill_row:
        ld b, 80
fill_loop:
        ld (hl), 0x55
        inc hl
        djnz fill_loop
        ret

; The title's name, lines 12-32 from byte 30: each letter a 5 x 7 capital
; doubled across (16 pixels a letter, two glyph bytes) and each glyph row
; drawn on three lines, 21 lines tall. Each glyph byte is written twice, the
; high nibble then the low, expanded to colour 2 on colour 0; each line
; restarts the nibble toggle.
draw_name:
        ld a, 0x08              ; expand colours: set bits 2, clear bits 0
        out (25), a
        ld de, name_glyphs      ; not IX: the interrupt routine uses it
        ld hl, 80 * 12 + 30
        ld c, 7                 ; glyph rows
name_row:
        push bc
        ld b, 3                 ; lines a glyph row
name_line:
        push bc
        push de
        push hl
        ld a, 0x08
        out (12), a
        ld b, 16                ; glyph bytes a line
name_byte:
        ld a, (de)
        ld (hl), a
        inc hl
        ld (hl), a
        inc hl
        inc de
        djnz name_byte
        pop hl
        ld de, 80
        add hl, de
        pop de
        pop bc
        djnz name_line
        ex de, hl               ; the next glyph row
        ld bc, 16
        add hl, bc
        ex de, hl
        pop bc
        dec c
        jr nz, name_row
        ret

name_glyphs:                    ; per glyph row, two bytes a letter
        db 0x18, 0x18, 0x07, 0xE0, 0x1F, 0xF8, 0x1F, 0xF8, 0x18, 0x18, 0x07, 0xE0, 0x07, 0xE0, 0x18, 0x18
        db 0x1E, 0x78, 0x18, 0x18, 0x00, 0x18, 0x18, 0x00, 0x18, 0x18, 0x01, 0x80, 0x18, 0x18, 0x18, 0x60
        db 0x19, 0x98, 0x18, 0x18, 0x00, 0x60, 0x18, 0x00, 0x18, 0x18, 0x01, 0x80, 0x18, 0x00, 0x19, 0x80
        db 0x19, 0x98, 0x1F, 0xF8, 0x01, 0x80, 0x1F, 0xE0, 0x19, 0x98, 0x01, 0x80, 0x18, 0x00, 0x1E, 0x00
        db 0x18, 0x18, 0x18, 0x18, 0x06, 0x00, 0x18, 0x00, 0x19, 0x98, 0x01, 0x80, 0x18, 0x00, 0x19, 0x80
        db 0x18, 0x18, 0x18, 0x18, 0x18, 0x00, 0x18, 0x00, 0x19, 0x98, 0x01, 0x80, 0x18, 0x18, 0x18, 0x60
        db 0x18, 0x18, 0x18, 0x18, 0x1F, 0xF8, 0x1F, 0xF8, 0x06, 0x60, 0x07, 0xE0, 0x07, 0xE0, 0x18, 0x18

; Line 40: 0x1B shifted right by one pixel each write; line 41 the same in
; plain writes. Line 50: 0x1B flipped; line 51 plain.
draw_shift_flip:
        ld a, 0x01
        out (12), a
        ld hl, 80 * 40 + 30
        call pattern_row
        xor a
        out (12), a
        ld hl, 80 * 41 + 30
        call pattern_row
        ld a, 0x40
        out (12), a
        ld hl, 80 * 50 + 30
        call pattern_row
        xor a
        out (12), a
        ld hl, 80 * 51 + 30
        call pattern_row
        ret

pattern_row:
        ld b, 10
pattern_loop:
        ld (hl), 0x1B
        inc hl
        djnz pattern_loop
        ret

; A box of colour 3 on lines 60-79, bytes 40-59; XOR writes cut a hole on
; lines 65-74, bytes 45-54; an OR write on line 62 collides with the box.
draw_box:
        xor a
        out (12), a
        ld hl, 80 * 60 + 40
        ld c, 20
        ld a, 0xFF
        call block_fill
        ld a, 0x20
        out (12), a
        ld hl, 80 * 65 + 45
        ld c, 10
        ld a, 0xFF
        call block_fill_10
        ld a, 0x10
        out (12), a
        in a, (8)               ; clear the collision byte
        ld a, 0x30
        ld (80 * 62 + 42), a
        in a, (8)
        ld (collided), a
        xor a
        out (12), a
        ret

; c lines of 20 bytes of a from hl.
block_fill:
        ld b, 20
        jr block_line
; c lines of 10 bytes of a from hl.
block_fill_10:
        ld b, 10
block_line:
        push bc
        push hl
block_byte:
        ld (hl), a
        inc hl
        djnz block_byte
        pop hl
        ld de, 80
        add hl, de
        pop bc
        dec c
        jr nz, block_line
        ret

; The block mover copies 8 lines of 8 bytes from the table in the second
; program part to line 119, byte 24 (window address 0x2548): forward, the
; source advancing, the next line 72 bytes on. The step byte is also the low
; byte of the destination.
draw_block:
        ld a, low(block_table)
        out (120), a
        ld a, high(block_table)
        out (121), a
        ld a, 0x24
        out (122), a
        ld a, 0x48
        out (123), a
        ld a, 0x25
        out (124), a
        ld a, 8
        out (125), a
        ld a, 7
        out (126), a            ; 8 lines; runs the mover
        ret

; The interrupt routine: count, colour ranges, sounds.
isr:
        push af
        push bc
        push de
        push hl
        ld hl, (counter)
        inc hl
        ld (counter), hl
        call ranges
        call sounds
        ld a, (counter)         ; the game runs on every second interrupt
        and 1
        call z, game
        pop hl
        pop de
        pop bc
        pop af
        ei
        reti

; Port 21 marks range A / 2 - 2 from the previous port-15 value: even A
; starts it, odd A ends it.
ranges:
        ld bc, 0 * 256 + 4      ; b = line, c = A: range 0 from line 0
        call mark
        ld bc, 200 * 256 + 5    ; to line 200
        call mark
        ld bc, 0 * 256 + 7      ; ranges 1 and 2 end on line 0
        call mark
        ld bc, 0 * 256 + 9
        call mark
        ld bc, 60 * 256 + 10    ; range 3 from line 60
        call mark
        ld bc, 80 * 256 + 11    ; to line 80
        call mark
        ret

mark:
        ld a, b
        out (15), a
        xor a
        out (15), a             ; the line is now the previous value
        ld a, c
        in a, (21)
        ret

; HL = counter. Rows: counter (16 bits, of which its low byte is compared),
; kind, E or request value, address.
; Kind 0 writes the value to the request byte; kind 1 asks for speech E.
sounds:
        ld ix, sound_table
snd_loop:
        ld e, (ix + 0)
        ld d, (ix + 1)
        ld a, e
        or d
        ret z
        ld a, e                 ; the low byte only: the schedule repeats
        cp l
        jr nz, snd_next
        ld a, (ix + 2)
        or a
        jr nz, snd_speech
        ld e, (ix + 4)
        ld d, (ix + 5)
        ld a, (ix + 3)
        ld (de), a
        jr snd_next
snd_speech:
        push hl
        ld e, (ix + 3)
        ld hl, 0x9476
        in a, (19)
        pop hl
snd_next:
        ld de, 6
        add ix, de
        jr snd_loop

; Coin, start and the running game, once a frame.
game:
        ld a, (gamestate)
        or a
        jr nz, game_running
        in a, (16)
        ld b, a
        ld a, (lastcoin)
        ld c, a
        ld a, b
        ld (lastcoin), a
        bit 0, c                ; the coin line was up and is now down
        jr z, game_no_coin
        bit 0, b
        jr nz, game_no_coin
        ld a, 1
        ld (credit), a
game_no_coin:
        ld a, (startline)       ; a start press leaves its player count here
        or a
        ret z
        xor a
        ld (startline), a
        ld a, (credit)
        or a
        ret z
        xor a
        ld (credit), a
        ld (score), a
        ld (score + 1), a
        ld hl, 200
        ld (gametimer), hl
        ld a, 1
        ld (gamestate), a
        ret
game_running:
        in a, (18)
        bit 5, a
        jr nz, game_tick
        ld a, (score)           ; one more in the hundreds digit
        add a, 1
        daa
        ld (score), a
        ld a, (score + 1)
        adc a, 0
        daa
        ld (score + 1), a
game_tick:
        ld hl, (gametimer)
        dec hl
        ld (gametimer), hl
        ld a, h
        or l
        ret nz
        ld hl, (score)
        ld (hiscores), hl
        xor a
        ld (gamestate), a
        ret

sound_table:
        dw 3
        db 0, 0x01
        dw requests + 1         ; sound 8
        dw 7
        db 1, 20                ; speech 50 + 20 / 2
        dw 0
        dw 9
        db 0, 0x02
        dw requests + 2         ; sound 17, with sound 8 still requested
        dw 12
        db 0, 0x00
        dw requests + 1         ; sound 8 released: sound 17 restarts
        dw 13
        db 0, 0x00
        dw requests + 2         ; frame 7: nothing requested, nothing
        dw 16
        db 1, 7                 ; speech 50 + 7 / 2
        dw 0
        dw 0

        org 0x8000
; 8 lines of 9 bytes: the mover takes 8 and skips the ninth.
block_table:
        db 0x1B, 0xE4, 0x1B, 0xE4, 0x1B, 0xE4, 0x1B, 0xE4, 0xFF
        db 0xE4, 0x1B, 0xE4, 0x1B, 0xE4, 0x1B, 0xE4, 0x1B, 0xFF
        db 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0xFF
        db 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xFF
        db 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF
        db 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF
        db 0xC3, 0x3C, 0xC3, 0x3C, 0xC3, 0x3C, 0xC3, 0x3C, 0xFF
        db 0x3C, 0xC3, 0x3C, 0xC3, 0x3C, 0xC3, 0x3C, 0xC3, 0xFF

        org 0xAFFF
        db 0
