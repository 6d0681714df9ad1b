; Home-made Roadvane program: a test card for the Roadvane board.
;
; It sets interrupt mode 2 with a vector table at 0x0010 and programs the
; counter/timer (vector 0x10, channel 3 interrupting once a frame), writes
; the palette, fills the background tile RAM, writes the title's name in
; large letters and a row of boxes into alpha RAM, and places sprites. Its
; interrupt routine scrolls the background through ports 0x84-0x86, moves the
; car, and sends lamp and sound writes to port 4 and sound commands to the
; mailbox ports at fixed frames.
;
; After SkipStartup's 30 frames, `titlerun roadvane --skip-startup --frames
; 60 --sounds` prints:
;
;   frame 2: (3,0)
;   frame 6: (10,3)
;   frame 8: (4,34)
;   frame 12: (10,34)
;   frame 16: (4,100)
;   frame 20: (4,47)
;   frame 25: (3,9)
;   frame 30: (10,47) (10,100)
;   frame 40: (0,50)
;
; (Frame 3 and 4 light lamp 0 and play nothing, frame 14 stops an empty slot,
; frame 18 asks for the music already playing and frame 35 writes to port
; 28, which only stores.)
;
; A coin (port 0 bit 0) gives a credit and lights lamp 2; start (port 1 bit 2)
; with a credit begins a game: the game state at 0xF41E goes from 1 to 3,
; the six score digits at 0xF383 are cleared and lamp 0 lights. Every frame
; of the game adds 10 points while lamp button 0 (port 1 bit 0) is held;
; after 300 frames (5 s) the state goes back to 1, lamp 0 goes out and the
; score becomes row 0 of the high-score table at 0xF46A (eight BCD digits).
; 0xF412 and 0xF37A stay 0, so every end of a game counts. The motion byte
; at 0xF080 is the pedal's travel above its rest, 0 while the vehicle
; stands. Held from the start to the end, the button makes 3000 points; the
; cabinet's test input does that. None of this changes the picture or the
; sounds of a run without coins.
;
; Fixed addresses kept free: 0x006B-0x008C and 0x981F-0x9858 (blanked by
; SkipStartup).

counter     equ 0xF700          ; frames seen by the interrupt routine (16 bits)
mailboxread equ 0xF702          ; what port 7 gave back
pedalread   equ 0xF703          ; what port 2 gave back
credits     equ 0xF704
gametimer   equ 0xF705          ; frames left in the game (16 bits)
motion      equ 0xF080          ; 0 while the vehicle stands
score       equ 0xF383          ; six decimal digits, most significant first
gamestate   equ 0xF41E          ; 1 outside a game, 3 in one
hiscores    equ 0xF46A          ; row 0 of the high-score table
pedalrest   equ 48
tileram     equ 0xE000
alpharam    equ 0xE800
sprites     equ 0xF800
palram      equ 0xFA00

        org 0x0000
        di
        ld sp, 0xF000
        jp start

        org 0x0010
vectors:                        ; interrupt value = 0x10 + 2 x channel
        dw isr, isr, isr, isr

        org 0x0100
start:
        im 2
        ld hl, 0
        ld (counter), hl
        ld a, 0x10              ; bit 0 clear on channel 0: the vector
        out (0xF0), a
        ld a, 0x85              ; channel 3: interrupt on, time constant follows
        out (0xF3), a
        ld a, 0x9C              ; the time constant
        out (0xF3), a
        ld a, 5                 ; the music selection reads these
        ld (0xF082), a
        ld a, 0x10
        ld (0xF083), a
        ld a, 1                 ; no game yet
        ld (gamestate), a
        call load_palette
        call fill_tiles
        call write_alpha
        call place_sprites
        ei
idle:
        jr idle

; Each palette entry takes one write: to the even byte for a colour below
; 0x100, to the odd byte (which supplies colour bit 8) otherwise.
load_palette:
        ld hl, palette
        ld de, palram
        ld b, 32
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

; Every cell of the 64 x 32 background: tile ((a >> 4) ^ a) & 3 + 1 of its
; address a, vertically flipped where address bit 3 is set.
fill_tiles:
        ld hl, tileram
fill_loop:
        ld a, l
        rrca
        rrca
        rrca
        rrca
        xor l
        and 3
        inc a
        bit 3, l
        jr z, fill_store
        or 0x40
fill_store:
        ld (hl), a
        inc hl
        ld a, h
        cp 0xE8
        jr nz, fill_loop
        ret

; Alpha RAM is column-major (column x 32 + row). The title's name runs over
; rows 28 to 26 (the picture is flipped, so row 28 shows on top) from column
; 4 to 27, a row of boxes along row 25 from column 2 to 29.
write_alpha:
        ld hl, alpharam + 4 * 32 + 26
        ld de, 30
        ld ix, name_chars
        ld b, 24
alpha_name:
        ld a, (ix + 48)
        ld (hl), a              ; row 26: the letters' bottom thirds
        inc hl
        ld a, (ix + 24)
        ld (hl), a              ; row 27: their middle thirds
        inc hl
        ld a, (ix + 0)
        ld (hl), a              ; row 28: their top thirds
        inc ix
        add hl, de
        djnz alpha_name
        ld hl, alpharam + 2 * 32 + 25
        ld de, 32
        ld b, 28
alpha_boxes:
        ld (hl), 8
        add hl, de
        djnz alpha_boxes
        ret

name_chars:                     ; top thirds, middle thirds, bottom thirds
        db 9, 10, 11, 12, 10, 11, 12, 10, 11, 9, 10, 11, 13, 14, 15, 12, 10, 11, 16, 17, 15, 9, 10, 18
        db 19, 20, 21, 22, 14, 23, 19, 24, 23, 22, 14, 23, 22, 14, 23, 19, 24, 23, 22, 25, 23, 19, 24, 14
        db 26, 27, 28, 29, 30, 31, 26, 14, 32, 33, 30, 31, 34, 35, 14, 26, 14, 32, 26, 14, 32, 33, 30, 28

; Entry 10: the flag. Entry 0: the car, moved by the interrupt routine.
place_sprites:
        ld hl, flag_setup
        ld de, sprites + 10 * 4
        ld bc, 4
        ldir
        ret

flag_setup:                     ; y, attributes, number, x
        db 141, 0x00, 1, 150

isr:
        push af
        push bc
        push hl
        ld hl, (counter)
        inc hl
        ld (counter), hl
        ld a, l                 ; horizontal scroll = counter x 3
        add a, l
        add a, l
        out (0x84), a
        ld a, h
        and 7
        out (0x85), a
        ld a, l                 ; vertical scroll = counter / 2
        srl a
        out (0x86), a
        ld a, l                 ; the car drives across row 100
        and 127
        add a, 40
        ld (sprites + 3), a
        ld a, 100
        ld (sprites + 0), a
        xor a
        ld (sprites + 1), a
        ld (sprites + 2), a
        in a, (2)               ; the pedal while port 4 bit 7 is clear
        ld (pedalread), a
        call sounds
        call game
        pop hl
        pop bc
        pop af
        ei
        reti

; HL = counter. Rows of the table: counter (16 bits), port, value.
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
        ret

; The game: coin, start, points while lamp button 0 is held, the end after
; 300 frames. Uses A, B, C, D, E and HL (D and E saved).
game:
        push de
        ld a, (pedalread)       ; the motion byte: the pedal above its rest
        sub pedalrest
        jr nc, game_motion
        xor a
game_motion:
        ld (motion), a
        in a, (1)
        cpl
        ld c, a                 ; port 1, 1 = pressed
        ld a, (gamestate)
        cp 3
        jr z, game_running
        in a, (0)
        cpl
        and 1
        jr z, game_no_coin
        ld (credits), a
        ld a, 8 + 2             ; lamp 2 on: start
        call set_lamp
game_no_coin:
        ld a, (credits)
        or a
        jr z, game_done
        bit 2, c
        jr z, game_done
        xor a
        ld (credits), a
        ld hl, score
        ld b, 6
game_clear:
        ld (hl), 0
        inc hl
        djnz game_clear
        ld hl, 300
        ld (gametimer), hl
        ld a, 3
        ld (gamestate), a
        ld a, 8 + 0             ; lamp 0 on
        call set_lamp
        ld a, 2                 ; lamp 2 off
        call set_lamp
        jr game_done
game_running:
        bit 0, c
        jr z, game_tick
        ld hl, score + 4        ; 10 points: the tens digit and its carries
        ld b, 5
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
        ld a, 1
        ld (gamestate), a
        xor a                   ; lamp 0 off
        call set_lamp
        ld hl, score            ; row 0: 00 d0d1 d2d3 d4d5
        ld de, hiscores
        xor a
        ld (de), a
        inc de
        ld b, 3
game_bcd:
        ld a, (hl)
        add a, a
        add a, a
        add a, a
        add a, a
        inc hl
        or (hl)
        inc hl
        ld (de), a
        inc de
        djnz game_bcd
game_done:
        pop de
        ret

; A = lamp number, plus 8 to light it. Bit 5 rises and falls so the lamp
; latches; bits 4 (the sound trigger) and 7 (the pedal select) stay clear.
set_lamp:
        or 0x20
        out (4), a
        and 0x0F
        out (4), a
        ret

; Counter c is frame c - 29 after start-up.
sound_table:
        dw 31                   ; frame 2: bit 4 rises with command 0
        db 4, 0x10
        dw 32                   ; frame 3: bit 5 rises, lamp 0 selected
        db 4, 0x38
        dw 33                   ; frame 4: bit 5 falls: lamp 0 on
        db 4, 0x18
        dw 34                   ; frame 5: bit 4 falls
        db 4, 0x03
        dw 35                   ; frame 6: command 3 stops
        db 4, 0x13
        dw 37                   ; frame 8: a loop in slot 1
        db 29, 34
        dw 41                   ; frame 12: 35 stops slot 1
        db 30, 35
        dw 43                   ; frame 14: slot 1 is empty
        db 31, 35
        dw 45                   ; frame 16: music from 0xF082 = 5
        db 29, 0x80
        dw 47                   ; frame 18: the same music
        db 29, 0x81
        dw 49                   ; frame 20: a loop in slot 2
        db 30, 47
        dw 54                   ; frame 25: slot 4
        db 31, 9
        dw 59                   ; frame 30: 20 stops slots 1, 2 and 3
        db 29, 20
        dw 64                   ; frame 35: port 28 only stores
        db 28, 77
        dw 69                   ; frame 40: a code of kind 0
        db 29, 50
        dw 0

palette:                        ; 9-bit colours: red bits 6-8, blue 3-5, green 0-2
        dw 0x000, 0x1FF, 0x092, 0x049, 0x1C0, 0x007, 0x038, 0x1C7   ; sprites 0-7
        dw 0x124, 0x0A4, 0x1F8, 0x180, 0x1B6, 0x0DB, 0x1FF, 0x000   ; sprites 8-15
        dw 0x008, 0x1FF, 0x092, 0x1C7, 0x010, 0x01A, 0x0C4, 0x1B6   ; background 16-23
        dw 0x0F9, 0x1E5, 0x1C0, 0x1F8, 0x03F, 0x0FF, 0x038, 0x1F9   ; background 24-31

        org 0xDFFF
        db 0
