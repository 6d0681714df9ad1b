; Home-made Tromplex program: a test card for the Tromplex board.
;
; It sets interrupt mode 2 with a vector table at 0x0010, programs the
; counter/timer (vector 0x10, channel 3 interrupting once a frame), writes the
; palette, draws the tile map (the title's name in large letters at its
; top) and places sprites through its own writes, and issues sound commands
; at fixed frames from its interrupt routine.
;
; Interrupts start in the second frame, so in frame k the frame counter becomes
; k - 1. After SkipStartup's 30 frames, frame N of `titlerun tromplex
; --skip-startup --frames 60 --sounds` has counter 29 + N and prints:
;
;   frame 5: (16,5)
;   frame 12: (16,33)
;   frame 30: (16,0)
;   frame 40: (3,0)
;   frame 50: (16,5)
;
; (Counter 10, during start-up, plays code 7; counter 49, frame 20, repeats
; code 33 and reports nothing.)
;
; A coin (port 0 bit 0) gives a credit; with a credit the first button (bit
; 5) of a player's port (1, 2 or 4 for players 0, 1 and 2) joins that player:
; 0xE624 becomes 1 (a game is running), the player's state byte and flags
; stay 0 and its seven score digits (0xE64D + 7 x player) are cleared. Every
; frame of the game adds 10 points while the player's first button is held;
; the join plays sound code 20, reported (16,20) in its frame (the
; attract's early codes come before a cabinet has loaded their sounds);
; after 300 frames (5 s) 0xE624 goes back to 0 with the score left standing
; and copied into row 0 of the high-score block. Held from the join to the
; end, the button makes 3000 points; the cabinet's test input does that.
; While a game runs the palette holds the attract's colours with their low
; eight bits inverted, so that play shows at a glance; the attract's colours
; come back at its end. None of this changes the picture or the sounds of a
; run without coins.
;
; Fixed addresses kept free: 0x0067-0x0086 and 0xB097-0xB0D3 (blanked by
; SkipStartup), 0xE61D (the sound code byte). RAM 0xE000-0xFFFF starts with
; the contents this image gives it (the high-score block at 0xE638).

counter     equ 0xE000          ; frames seen by the interrupt routine (16 bits)
soundcode   equ 0xE61D
sprites     equ 0xE800
palram      equ 0xEC00
tilemap     equ 0xF000
credits     equ 0xE002
player      equ 0xE003          ; the player of the game, 0 to 2
gametimer   equ 0xE004          ; frames left in the game (16 bits)
palmask     equ 0xE006          ; exclusive-ORed into each colour's low byte
running     equ 0xE624          ; not 0 while a game is running
scores      equ 0xE64D          ; seven digits per player, most significant first
hiscores    equ 0xE638          ; row 0 of the high-score block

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
        ld a, 0x10              ; bit 0 clear on channel 0: the vector
        out (0xF0), a
        ld a, 0x85              ; channel 3: interrupt on, time constant follows
        out (0xF3), a
        ld a, 0x9C              ; the time constant
        out (0xF3), a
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
        xor a
        jr load_palette_masked
; The running game's colours. Uses A, B, C, DE and HL, as load_palette.
load_game_palette:
        ld a, 0xFF
load_palette_masked:
        ld (palmask), a
        ld hl, palette
        ld de, palram
        ld b, 64
pal_loop:
        ld a, (palmask)
        xor (hl)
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

; Border of tile 2 in bank 1; inside, bricks and dots alternate, the bank
; changing every 8 rows; a colour ramp (tile 4) runs along row 16 and a solid
; block (tile 5, flipped both ways) sits in its middle. The board inverts the
; bank bits, so each entry stores its bank exclusive-ORed with 3.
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
        ld a, c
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
        ld a, 1
        ld b, 0
map_store:
        rlca
        rlca
        rlca
        rlca
        xor 0x30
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
; from column 4, in colour bank 2 (stored as 1: the board inverts the bank bits).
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
        ld (hl), 0x10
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
        db 6, 7, 8, 9, 10, 11, 12, 12, 13, 14, 10, 11, 15, 16, 17, 14, 10, 18, 14, 10, 11, 9, 19, 20
        db 12, 21, 22, 12, 23, 24, 12, 12, 25, 26, 23, 24, 27, 28, 25, 27, 12, 25, 26, 29, 24, 12, 30, 12
        db 31, 12, 32, 33, 34, 35, 33, 34, 35, 12, 12, 32, 31, 12, 32, 36, 34, 37, 33, 38, 32, 12, 39, 12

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

; HL = counter. Rows of the table: counter (16 bits), code, port-6 value.
sounds:
        push de
        push ix
        ld ix, sound_table
snd_loop:
        ld e, (ix + 0)
        ld d, (ix + 1)
        ld a, e
        or d
        jr z, snd_done
        ld a, e
        cp l
        jr nz, snd_next
        ld a, d
        cp h
        jr nz, snd_next
        ld a, (ix + 2)
        ld (soundcode), a
        ld a, (ix + 3)
        out (6), a
snd_next:
        ld de, 4
        add ix, de
        jr snd_loop
snd_done:
        pop ix
        pop de
        ret

; The game: coin, join, points while the first button is held, the end
; after 300 frames. Uses A, B, C, D, E and HL (B, C, D and E saved).
game:
        push bc
        push de
        ld a, (running)
        or a
        jr nz, game_running
        in a, (0)
        cpl
        and 1
        jr z, game_no_coin
        ld (credits), a
game_no_coin:
        ld a, (credits)
        or a
        jr z, game_done
        ld c, 0                 ; the first player whose button is down joins
game_find:
        ld a, c
        ld (player), a
        call button_held
        jr nz, game_join
        inc c
        ld a, c
        cp 3
        jr nz, game_find
        jr game_done
game_join:
        xor a
        ld (credits), a
        call score_address
        ld b, 7
game_clear:
        ld (hl), 0
        inc hl
        djnz game_clear
        ld hl, 300
        ld (gametimer), hl
        ld a, 1
        ld (running), a
        call load_game_palette
        ld a, 20                ; the join's sound
        ld (soundcode), a
        ld a, 0x20
        out (6), a
        jr game_done
game_running:
        call button_held
        jr z, game_tick
        call score_address      ; 10 points: the tens digit and its carries
        ld de, 5
        add hl, de
        ld b, 6
game_add:
        inc (hl)
        ld a, (hl)
        cp 10
        jr c, game_tick
        ld (hl), 0
        dec hl
        djnz game_add
game_tick:
        ld hl, (gametimer)
        dec hl
        ld (gametimer), hl
        ld a, h
        or l
        jr nz, game_done
        call score_address
        ld de, hiscores
        ld bc, 7
        ldir
        xor a
        ld (running), a
        call load_palette
game_done:
        pop de
        pop bc
        ret

; NZ when the first button of the game's player is held.
button_held:
        ld a, (player)
        or a
        jr nz, held_1
        in a, (1)
        jr held_test
held_1:
        dec a
        jr nz, held_2
        in a, (2)
        jr held_test
held_2:
        in a, (4)
held_test:
        cpl
        and 0x20
        ret

; HL = the score digits of the game's player (DE changed).
score_address:
        ld hl, scores
        ld de, 7
        ld a, (player)
score_next:
        or a
        ret z
        add hl, de
        dec a
        jr score_next

sound_table:
        dw 10
        db 7, 0x20
        dw 34                   ; frame 5 after start-up
        db 5, 0x20
        dw 41                   ; frame 12
        db 33, 0x20
        dw 49                   ; frame 20: the same code again, nothing
        db 33, 0x20
        dw 59                   ; frame 30: bit 5 clear
        db 33, 0x00
        dw 69                   ; frame 40: code 0
        db 0, 0x20
        dw 79                   ; frame 50
        db 5, 0x20
        dw 0

palette:                        ; 9-bit colours: red bits 6-8, blue 3-5, green 0-2
        dw 0x010, 0x0FD, 0x1B2, 0x06F, 0x124, 0x1D9, 0x096, 0x14B   ; entries 0-7
        dw 0x000, 0x0FD, 0x1B2, 0x06F, 0x124, 0x1D9, 0x096, 0x14B   ; entries 8-15
        dw 0x001, 0x156, 0x00B, 0x0C0, 0x1BD, 0x072, 0x12F, 0x1E4   ; entries 16-23
        dw 0x099, 0x156, 0x00B, 0x0C0, 0x1BD, 0x072, 0x12F, 0x1E4   ; entries 24-31
        dw 0x040, 0x1EF, 0x0A4, 0x159, 0x016, 0x0CB, 0x180, 0x07D   ; entries 32-39
        dw 0x132, 0x1EF, 0x0A4, 0x159, 0x016, 0x0CB, 0x180, 0x07D   ; entries 40-47
        dw 0x049, 0x040, 0x13D, 0x1F2, 0x0AF, 0x164, 0x019, 0x0D6   ; entries 48-55
        dw 0x18B, 0x040, 0x13D, 0x1F2, 0x0AF, 0x164, 0x019, 0x0D6   ; entries 56-63

; Initial RAM: the high-score block.
        org 0xE638
        db "TRM", 0x00, 0x50, 0x00, "ABC", 0x00, 0x30, 0x00, "XYZ", 0x00, 0x10, 0x00, 0x00, 0x00, 0x00

        org 0xFFFF
        db 0
