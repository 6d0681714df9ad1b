| Home-made Dunvarra program (68010 board): a scrolling playfield, three
| motion objects, an alphanumeric status line, the title's name in large
| alphanumeric letters and sound commands.
|
| Code lives in 0x000000-0x00FFFF only; the palette table is read from
| 0x038000 through the banked window. RAM from 0x800000:
|   0x800000 frame count (word, level 4)
|   0x800002 last frame seen by the main loop
|   0x800004 sound board status from the last reply (byte, level 6)
|   0x800006 number of replies (word)
|   0x800008 game state (word): 0 attract, 2 a game runs
|   0x80000A frames of the running game (word)
|   0x80000C the last sound command written (byte)
|   0x80000D a coin was reported and not yet used by a start (byte)
| The status line (alphanumeric row 1) shows the frame count, the last
| reply, player 1's input byte, the settings word at offset 12 and the
| reply count; row 28 holds an opaque box in the picture's bottom-right
| corner.
|
| Sound commands by frame: 61 starts a loop, 65 ends it, 3 asks for the
| coins (a reply, no sound), 20 plays an effect. After the start-up skip
| (160 frames) the scripts' order of calls reports:
|   frame 1: (3,20) (3,61) (13,61) ...   the start-up's commands, first read
|   frame 3: (3,61)
|   then every 32 frames (3,61), (13,61) 8 frames later and (3,20) 16
|   frames after that.
|
| The game. A coin counts on the sound board; the reply to the next command
| 3 carries it and gives a credit. With a credit, the start input (bit 0 of
| player 1's input byte, low when pressed) begins a game for player 1: its
| life becomes 1, its score 0, and then the watch word changes. Every frame
| of the game with the fire input (bit 1) held adds POINTS to the score.
| The game ends after 300 frames (5 s of the board's time): the score goes
| into row 0 of the high-score table (5-byte rows: 0, the score in 16 bits
| big-endian, the initials "YOU" in the 40-symbol code), the life becomes 0
| and the watch word changes again. The cabinet's test input (coin, coin,
| then fire held before the start) reaches 2980: the start's press holds
| player 1's input at 0xFE (fire up) for the frame that starts the game and
| the two after it, so 298 of the 300 frames add 10.
|
| Assembled with --defsym VARIANT=1 the program keeps its game at the
| variant's addresses; the attract pictures and sounds do not change.

        .set FRAMES, 0x800000
        .set LASTFRAME, 0x800002
        .set REPLY, 0x800004
        .set REPLIES, 0x800006
        .set INPUT1, 0x803001
        .set SOUNDRESET, 0x80312E
        .set SOUND, 0x803170
        .set PLAYFIELD, 0x900000
        .set CODES, 0x902000
        .set HPOS, 0x902800
        .set VPOS, 0x903000
        .set LINKS, 0x903800
        .set SETTINGS, 0x904DCA
        .set ALPHA, 0x905000
        .set VSCROLL, 0x905F6E
        .set STARTS, 0x905F80
        .set PALETTE, 0x910000
        .set HSCROLL, 0x930000
        .set STATE, 0x800008
        .set GAMEFRAMES, 0x80000A
        .set LASTCMD, 0x80000C
        .set CREDIT, 0x80000D
        .set WATCH, 0x904F76
        .set HISCORES, 0x904DE8
        .set POINTS, 10
        .set GAMEFRAMECOUNT, 300
        .ifndef VARIANT
        .set VARIANT, 0
        .endif
        .if VARIANT
        .set SCORE, 0x904990
        .set LIFE, 0x904980
        .else
        .set SCORE, 0x9048EE
        .set LIFE, 0x9048D6
        .endif

        .text
        .org 0
        .long 0x00801F00                | supervisor stack
        .long start
        .org 0x70
        .long vblank_irq                | level 4: vertical blank
        .org 0x78
        .long sound_irq                 | level 6: sound board reply

        .org 0x400
start:
        move.w  #0x2700, %sr

| Palettes from the table behind the window: alphanumerics (two halves),
| motion objects, playfield copy and playfield.
        lea     palette_table, %a0
        lea     PALETTE, %a1
        moveq   #63, %d0
1:      move.w  (%a0)+, (%a1)+
        dbra    %d0, 1b
        lea     PALETTE+0x100, %a1
        moveq   #63, %d0
2:      move.w  (%a0)+, (%a1)+
        dbra    %d0, 2b
        lea     PALETTE+0x300, %a1
        move.w  #383, %d0
3:      move.w  (%a0)+, (%a1)+
        dbra    %d0, 3b

| Playfield: cell i (column i / 64, row i AND 63) gets tile
| 1 + ((column + row) AND 3), palette column / 8, mirrored every 8th cell.
        lea     PLAYFIELD, %a1
        moveq   #0, %d0
4:      move.w  %d0, %d1
        lsr.w   #6, %d1
        move.w  %d1, %d2
        add.w   %d0, %d1
        and.w   #3, %d1
        addq.w  #1, %d1
        lsl.w   #8, %d2
        add.w   %d2, %d2
        and.w   #0x7000, %d2
        or.w    %d2, %d1
        move.w  %d0, %d3
        and.w   #7, %d3
        bne.s   5f
        or.w    #0x8000, %d1
5:      move.w  %d1, (%a1)+
        addq.w  #1, %d0
        cmp.w   #4096, %d0
        bne.s   4b

| Motion objects: 0 (2 x 2 cells, tiles 32-35) links to 1 (one cell, tile
| 40), which ends its list; 2 (4 x 1, tiles 48-51) is a list of its own.
        move.w  #32, CODES
        move.w  #40, CODES+2
        move.w  #48, CODES+4
        move.w  #(300 << 7) + (1 << 3) + 1, VPOS
        move.w  #(280 << 7), VPOS+2
        move.w  #(250 << 7) + (3 << 3), VPOS+4
        move.w  #(150 << 7) + 2, HPOS+2
        move.w  #(200 << 7) + 3, HPOS+4
        move.w  #1, LINKS
        move.w  #1, LINKS+2
        move.w  #2, LINKS+4
        lea     STARTS, %a1
        clr.w   (%a1)+
        moveq   #62, %d0
6:      move.w  #2, (%a1)+
        dbra    %d0, 6b

| The opaque box: characters 17 in palette 1 with bit 15 set.
        lea     ALPHA+2*(28*64+30), %a1
        moveq   #11, %d0
7:      move.w  #0x8000 + (1 << 10) + 17, (%a1)+
        dbra    %d0, 7b

| Take the sound board out of reset: it replies with its status.
        move.w  #1, SOUNDRESET
        move.w  #0, SOUNDRESET

        move.w  #0x2000, %sr
| The title's name: characters 18 on, opaque, over alphanumeric rows 17 to 19
| from column 9. Written once interrupts run, so the start-up keeps its
| length.
        lea     ALPHA+2*(17*64+9), %a1
        lea     name_chars, %a0
        moveq   #2, %d1
14:     moveq   #23, %d2
15:     move.w  (%a0)+, (%a1)+
        dbra    %d2, 15b
        lea     2*(64-24)(%a1), %a1
        dbra    %d1, 14b

main:
        move.w  FRAMES, %d0
        cmp.w   LASTFRAME, %d0
        beq.s   main
        move.w  %d0, LASTFRAME

| Scroll the playfield right and down; object 0 walks faster than it.
        move.w  %d0, HSCROLL
        move.w  %d0, %d1
        lsr.w   #1, %d1
        move.w  %d1, VSCROLL
        move.w  %d0, %d1
        add.w   %d1, %d1
        add.w   #60, %d1
        lsl.w   #7, %d1
        or.w    #1, %d1
        move.w  %d1, HPOS

| The status line.
        lea     ALPHA+2*(64+1), %a1
        moveq   #3, %d1
        bsr     hex
        moveq   #0, %d0
        move.b  REPLY, %d0
        lea     ALPHA+2*(64+7), %a1
        moveq   #1, %d1
        bsr     hex
        move.b  INPUT1, %d0
        lea     ALPHA+2*(64+10), %a1
        moveq   #1, %d1
        bsr     hex
        move.w  SETTINGS+12, %d0
        lea     ALPHA+2*(64+13), %a1
        moveq   #3, %d1
        bsr     hex
        move.w  REPLIES, %d0
        lea     ALPHA+2*(64+18), %a1
        moveq   #3, %d1
        bsr     hex

        bsr     game

| Sound commands by frame (above).
        move.w  LASTFRAME, %d0
        and.w   #31, %d0
        moveq   #61, %d1
        cmp.w   #0, %d0
        beq.s   8f
        moveq   #65, %d1
        cmp.w   #8, %d0
        beq.s   8f
        moveq   #3, %d1
        cmp.w   #16, %d0
        beq.s   8f
        moveq   #20, %d1
        cmp.w   #24, %d0
        bne     main
8:      move.b  %d1, LASTCMD
        move.b  %d1, SOUND
        bra     main

| One frame of the game (above).
game:
        cmp.w   #2, STATE
        beq     10f
        tst.b   CREDIT
        beq     12f
        btst    #0, INPUT1
        bne     12f
        clr.b   CREDIT
        move.w  #2, STATE
        clr.w   GAMEFRAMES
        move.l  #1, LIFE
        clr.l   SCORE
        addq.w  #1, WATCH
        rts
10:     btst    #1, INPUT1
        bne     11f
        add.l   #POINTS, SCORE
11:     addq.w  #1, GAMEFRAMES
        cmp.w   #GAMEFRAMECOUNT, GAMEFRAMES
        bne     12f
        clr.b   HISCORES
        move.b  SCORE+2, HISCORES+1
        move.b  SCORE+3, HISCORES+2
        move.b  #0x9E, HISCORES+3
        move.b  #0xAD, HISCORES+4
        clr.l   LIFE
        clr.w   STATE
        addq.w  #1, WATCH
12:     rts

| Writes the low d1 + 1 hex digits of d0 as characters 1-16 from a1 on.
hex:
        move.w  %d1, %d2
        add.w   %d2, %d2
        lea     2(%a1,%d2.w), %a1
9:      move.w  %d0, %d2
        and.w   #15, %d2
        addq.w  #1, %d2
        move.w  %d2, -(%a1)
        lsr.l   #4, %d0
        dbra    %d1, 9b
        rts

vblank_irq:
        addq.w  #1, FRAMES
        rte

| A reply to command 3 that counts coins gives a credit.
sound_irq:
        move.b  0x80300F, REPLY
        addq.w  #1, REPLIES
        cmp.b   #3, LASTCMD
        bne.s   13f
        tst.b   REPLY
        beq.s   13f
        st      CREDIT
13:     rte

| The name's characters, three rows, each opaque in palette 0.
        .even
name_chars:
        .word   0x8012, 0x8013, 0x8014, 0x8015, 0x8016, 0x8017, 0x8018, 0x8019
        .word   0x8017, 0x8015, 0x8016, 0x8017, 0x801A, 0x8013, 0x8014, 0x8012
        .word   0x8013, 0x8014, 0x8012, 0x8013, 0x8014, 0x801A, 0x8013, 0x8014
        .word   0x801B, 0x8016, 0x801C, 0x801B, 0x8016, 0x801C, 0x801B, 0x801D
        .word   0x801C, 0x801B, 0x8016, 0x801C, 0x801E, 0x801F, 0x801C, 0x801E
        .word   0x8020, 0x8021, 0x801E, 0x8020, 0x8021, 0x801E, 0x801F, 0x801C
        .word   0x8022, 0x8023, 0x8024, 0x8025, 0x8023, 0x8024, 0x8026, 0x8016
        .word   0x8027, 0x8028, 0x8029, 0x8016, 0x8026, 0x8016, 0x8027, 0x8026
        .word   0x802A, 0x802B, 0x8026, 0x802A, 0x802B, 0x8026, 0x8016, 0x8027

| The palettes, placed behind the banked window (IRGB words).
        .org    0x38000
palette_table:
| alphanumerics 0-15: transparent, white, green, red; then shades
        .rept   16
        .word   0x0000, 0xFFFF, 0xF0F0, 0xFF00
        .endr
| alphanumerics 16-31
        .rept   16
        .word   0x0000, 0x8888, 0xF00F, 0xFFF0
        .endr
| motion objects 0-15, then playfield copy 0-7 and playfield 0-7: sixteen
| colours each, intensity 15, the palette number in red
        .set    P, 0
        .rept   32
        .word   0xF000+(P<<8), 0xF011+(P<<8), 0xF022+(P<<8), 0xF033+(P<<8)
        .word   0xF044+(P<<8), 0xF055+(P<<8), 0xF066+(P<<8), 0xF077+(P<<8)
        .word   0xF088+(P<<8), 0xF099+(P<<8), 0xF0AA+(P<<8), 0xF0BB+(P<<8)
        .word   0xF0CC+(P<<8), 0xF0DD+(P<<8), 0xF0EE+(P<<8), 0xF0FF+(P<<8)
        .set    P, (P+3)&15
        .endr
