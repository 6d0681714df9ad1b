; Home-made Frothbar program: a test card for the Frothbar board.
;
; It sets interrupt mode 2 with a vector table at 0x0010, programs the
; counter/timer (vector 0x10, channel 3 interrupting once a frame), writes the
; palette and the high-score table, draws the tile map (the title's name in
; large letters at its top) and places sprites through its own writes, and
; sends sound commands to the mailbox ports at fixed frames from its
; interrupt routine.
;
; Interrupts start in the second frame, so in frame k the frame counter becomes
; k - 1. The sound schedule repeats every 256 frames. After SkipStartup's 140
; frames, frame N of `titlerun frothbar --skip-startup --frames 60 --sounds`
; has counter 139 + N and prints:
;
;   frame 3: (10,9) (3,48)
;   frame 10: (10,48) (3,48)
;   frame 15: (4,46)
;   frame 25: (10,46)
;   frame 50: (3,64)
;   frame 55: (10,46) (4,12)
;
; (Counter 20, during start-up, plays 9 on port 29, so frame 3 first stops it;
; frame 35 sends 5 to port 30 and frame 45 sends 9 to port 28, which report
; nothing.)
;
; Fixed addresses kept free: 0x006B-0x0089 and 0x3CB4-0x3CEC (blanked by
; SkipStartup).
;
; A coin gives a credit and start spends it on a game of 300 frames (5 s at
; the board's 60 frames a second): the game-state byte 0xE4A7 is 3 while it
; runs, every frame with the first button (input byte 1, bit 0x10) held adds
; 10 points to the six score digits at 0xE3F5 (one decimal digit a byte), and
; at its end the score goes into row 0 of the high-score table and the state
; byte back to 0. The cabinet test's input (tests/data/cabinets/frothbar.txt)
; holds the button for 30 frames: the game ends with 300 points. Nothing of
; the game is drawn, so the pictures stay the attract mode's.

counter     equ 0xE000          ; frames seen by the interrupt routine (16 bits)
mailboxread equ 0xE002          ; what port 7 gave back
credit      equ 0xE004          ; 1 after a coin, until start spends it
gametimer   equ 0xE006          ; frames left in the running game (16 bits)
score       equ 0xE3F5          ; 6 digits, most significant first
gamestate   equ 0xE4A7          ; 3 while a game runs
hiscores    equ 0xE014
sprites     equ 0xE800
palram      equ 0xF800
tilemap     equ 0xF000

        org 0x0000
        di
        ld sp, 0xE600
        jp start

        org 0x0010
vectors:                        ; interrupt value = 0x10 + 2 x channel
        dw isr, isr, isr, isr

        org 0x0100
start:
        im 2
        xor a
        ld (counter), a
        ld (counter + 1), a
        ld (credit), a
        ld (gamestate), a
        ld a, 0x10              ; bit 0 clear on channel 0: the vector
        out (0xF0), a
        ld a, 0x85              ; channel 3: interrupt on, time constant follows
        out (0xF3), a
        ld a, 0x9C              ; the time constant
        out (0xF3), a
        ld hl, hiscore_setup
        ld de, hiscores
        ld bc, 60
        ldir
        call load_palette
        call draw_map
        call draw_name
        call place_sprites
        ei
idle:
        jr idle

; Each palette entry takes one write: to the even byte for a colour below
; 0x100, to the odd byte (which supplies colour bit 8) otherwise.
load_palette:
        ld hl, palette
        ld de, palram
        ld b, 64
pal_loop:
        ld a, (hl)
        inc hl
        ld c, (hl)
        inc hl
        bit 0, c
        jr z, pal_even
        inc de
        ld (de), a
        inc de
        djnz pal_loop
        ret
pal_even:
        ld (de), a
        inc de
        inc de
        djnz pal_loop
        ret

; Border of tile 2 in bank 3; inside, bricks and dots alternate, the bank
; changing every 8 columns; a colour ramp (tile 4) runs along row 16 and a
; solid block (tile 5, flipped both ways) sits in its middle.
draw_map:
        ld hl, tilemap
        ld c, 0                 ; row
map_row:
        ld d, 0                 ; column
map_column:
        ld a, c
        or a
        jr z, map_border
        cp 31
        jr z, map_border
        ld a, d
        or a
        jr z, map_border
        cp 31
        jr z, map_border
        ld a, c
        cp 16
        jr z, map_ramp
        add a, d
        and 1
        ld e, 1
        jr nz, map_bank
        ld e, 3
map_bank:
        ld a, d
        rrca
        rrca
        rrca
        and 3
        ld b, 0
        jr map_store
map_ramp:
        ld e, 4
        ld a, d
        cp 15
        ld a, 2
        ld b, 0
        jr nz, map_store
        ld e, 5
        ld b, 0x0C              ; both flips
        jr map_store
map_border:
        ld e, 2
        ld a, 3
        ld b, 0
map_store:
        rlca
        rlca
        rlca
        rlca
        or b
        ld (hl), e
        inc hl
        ld (hl), a
        inc hl
        inc d
        ld a, d
        cp 32
        jr nz, map_column
        inc c
        ld a, c
        cp 32
        jr nz, map_row
        ret

; Entry 127: the ball (moved every frame). Entry 100: the box, whose colour-8
; window shows the background through it and hides entry 20, the square
; behind it. Entry 60: the arrow, vertically flipped.
place_sprites:
        ld hl, sprite_setup
        ld de, sprites + 20 * 4
        ld bc, 4
        ldir
        ld de, sprites + 100 * 4
        ld bc, 4
        ldir
        ld de, sprites + 60 * 4
        ld bc, 4
        ldir
        ret

; The title's name in tiles 6 on, three map rows (2 to 4) of 24 entries
; from column 4, in colour bank 2.
draw_name:
        ld hl, tilemap + 136           ; (2 x 32 + 4) x 2
        ld de, name_tiles
        ld c, 3
name_row:
        ld b, 24
name_column:
        ld a, (de)
        inc de
        ld (hl), a
        inc hl
        ld (hl), 0x20
        inc hl
        djnz name_column
        push de
        ld de, 16                   ; to the next row
        add hl, de
        pop de
        dec c
        jr nz, name_row
        ret
name_tiles:
        db 6, 7, 8, 6, 7, 9, 6, 7, 8, 10, 11, 12, 13, 14, 15, 6, 7, 9, 6, 7, 8, 13, 7, 8
        db 16, 17, 18, 19, 20, 18, 21, 20, 18, 19, 20, 18, 11, 22, 11, 19, 11, 23, 16, 17, 18, 11, 20, 18
        db 24, 25, 26, 27, 11, 26, 28, 29, 30, 27, 11, 26, 11, 31, 11, 28, 29, 32, 24, 25, 26, 11, 11, 26

sprite_setup:                   ; y, attributes, number, x
        db 141, 0x02, 2, 60     ; square, bank 2
        db 145, 0x01, 1, 64     ; box, bank 1, in front of the square
        db 200, 0x23, 255, 180  ; arrow: bank 3, vertical flip, number 255

isr:
        push af
        push hl
        ld hl, (counter)
        inc hl
        ld (counter), hl
        ld a, l                 ; the ball runs along row 60 of the board
        and 127
        add a, 20
        ld (sprites + 127 * 4 + 3), a
        ld a, 181
        ld (sprites + 127 * 4 + 0), a
        ld a, 0x10              ; bank 0, horizontal flip
        ld (sprites + 127 * 4 + 1), a
        xor a
        ld (sprites + 127 * 4 + 2), a
        call sounds
        call game
        pop hl
        pop af
        ei
        reti

; Coin, start and the running game, once a frame. The inputs read active
; low: port 0 bit 0 the coin, bit 2 start; port 1 bit 4 the first button.
game:
        push bc
        push de
        ld a, (gamestate)
        or a
        jr nz, game_running
        in a, (0)
        cpl
        ld b, a
        bit 0, b
        jr z, game_no_coin
        ld a, 1
        ld (credit), a
game_no_coin:
        bit 2, b
        jr z, game_done
        ld a, (credit)
        or a
        jr z, game_done
        xor a
        ld (credit), a
        ld hl, score
        ld b, 6
game_clear:
        ld (hl), a
        inc hl
        djnz game_clear
        ld hl, 300
        ld (gametimer), hl
        ld a, 3
        ld (gamestate), a
        jr game_done
game_running:
        in a, (1)
        cpl
        bit 4, a
        call nz, add_points
        ld hl, (gametimer)
        dec hl
        ld (gametimer), hl
        ld a, h
        or l
        jr nz, game_done
        call store_score
        xor a
        ld (gamestate), a
game_done:
        pop de
        pop bc
        ret

; Ten points: one more in the tens digit, carrying upwards.
add_points:
        ld hl, score + 4
        ld b, 5
points_digit:
        inc (hl)
        ld a, (hl)
        cp 10
        ret c
        ld (hl), 0
        dec hl
        djnz points_digit
        ret

; Row 0 of the high-score table takes the score as three BCD bytes (its
; initials stay).
store_score:
        ld hl, score
        ld de, hiscores + 3
        ld b, 3
store_pair:
        ld a, (hl)
        rlca
        rlca
        rlca
        rlca
        inc hl
        or (hl)
        inc hl
        ld (de), a
        inc de
        djnz store_pair
        ret

; HL = counter. Rows of the table: counter (16 bits, of which its low byte
; is compared), port, value.
sounds:
        push bc
        push de
        push ix
        ld ix, sound_table
snd_loop:
        ld e, (ix + 0)
        ld d, (ix + 1)
        ld a, e
        or d
        jr z, snd_done
        ld a, e                 ; the low byte only: the schedule repeats
        cp l
        jr nz, snd_next
        ld c, (ix + 2)
        ld a, (ix + 3)
        out (c), a
        in a, (7)               ; the mailbox reads back once
        ld (mailboxread), a
snd_next:
        ld de, 4
        add ix, de
        jr snd_loop
snd_done:
        pop ix
        pop de
        pop bc
        ret

sound_table:
        dw 20
        db 29, 9
        dw 142                  ; frame 3 after start-up
        db 29, 0x30
        dw 149                  ; frame 10: the slot stops its old sound first
        db 29, 0x30
        dw 154                  ; frame 15: a loop
        db 30, 46
        dw 164                  ; frame 25: stop the loop
        db 31, 2
        dw 174                  ; frame 35: below 7, nothing
        db 30, 5
        dw 184                  ; frame 45: port 28 plays nothing
        db 28, 9
        dw 189                  ; frame 50
        db 31, 0x40
        dw 194                  ; frame 55: a new loop stops the old one
        db 30, 12
        dw 0

; 10 records: initials, then the score in BCD, most significant byte first.
hiscore_setup:
        db "FRO", 0x12, 0x34, 0x56
        db "BAR", 0x09, 0x87, 0x65
        db "ABC", 0x00, 0x50, 0x00
        db "DEF", 0x00, 0x40, 0x00
        db "GHI", 0x00, 0x30, 0x00
        db "JKL", 0x00, 0x20, 0x00
        db "MNO", 0x00, 0x10, 0x00
        db "PQR", 0x00, 0x05, 0x00
        db "STU", 0x00, 0x01, 0x00
        db "VWX", 0x00, 0x00, 0x50

palette:                        ; 9-bit colours: red bits 6-8, blue 3-5, green 0-2
        dw 0x010, 0x0FD, 0x1B2, 0x06F, 0x124, 0x1D9, 0x096, 0x14B   ; entries 0-7
        dw 0x000, 0x0FD, 0x1B2, 0x06F, 0x124, 0x1D9, 0x096, 0x14B   ; entries 8-15
        dw 0x001, 0x156, 0x00B, 0x0C0, 0x1BD, 0x072, 0x12F, 0x1E4   ; entries 16-23
        dw 0x099, 0x156, 0x00B, 0x0C0, 0x1BD, 0x072, 0x12F, 0x1E4   ; entries 24-31
        dw 0x040, 0x1EF, 0x0A4, 0x159, 0x016, 0x0CB, 0x180, 0x07D   ; entries 32-39
        dw 0x132, 0x1EF, 0x0A4, 0x159, 0x016, 0x0CB, 0x180, 0x07D   ; entries 40-47
        dw 0x049, 0x040, 0x13D, 0x1F2, 0x0AF, 0x164, 0x019, 0x0D6   ; entries 48-55
        dw 0x18B, 0x040, 0x13D, 0x1F2, 0x0AF, 0x164, 0x019, 0x0D6   ; entries 56-63

        org 0xDFFF
        db 0
