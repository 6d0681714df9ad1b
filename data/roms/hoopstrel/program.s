| Home-made Hoopstrel program: draws a background with the title's name in
| large letters, moves three sprites,
| programs timer 0 of the MC6840 and hands sound commands to the sound board
| at 0xBB74, the instruction that ends at 0xBB7A.
|
| RAM from 0x60000:  0x60000 frame count (word, level 1)
|                    0x60002 timer ticks (word, level 2)
|                    0x60010 the sound command for 0xBB74
|                    0x60012 a coin gave a credit (byte)
|                    0x60014 frames of the running game (word)
|                    0x60016 frames with the button held since the last points
|                    0x60018 the coin/start input of the frame before (byte)
| Nothing lives in the areas the start-up skip patches (0x1AD8-0x1BA5,
| 0x2F4D8-0x2FEBB, 0x397BD-0x397C8, 0x3BD63-0x3BE20).
|
| Sound commands: every fourth frame the next of 0x31, 0x45, 0x06, 0x12; a
| music code (0x31, 0x06) first stops the one playing. After the start-up
| skip the scripts' order of calls reports, besides the start-up's commands
| in frame 1:
|   frame 3: (10,49) (3,6)
|   frame 7: (3,18)
|   and so on, every fourth frame.
|
| The game. Coin and start share bit 0 of 0xD0000 (low for the frame of the
| press): the first press (the bit going low) gives a credit, the next one
| starts a game, which
| clears the end flag at 0x6053E and the four point counters (0x60373,
| 0x60393, 0x60395, 0x60399) and sets the start flag at 0x60144. Every 20
| frames of the game with the first button (bit 5 of 0xD0000, low) held,
| the counters at 0x60393 and 0x60395 each grow by one. After 300 frames
| (5 s of the board's time) the four counters go into row 0 of the
| high-score table at 0x62CF0 (20-byte rows, at offsets 1, 3, 5 and 7), the
| start flag is cleared and the end flag set. The cabinet's test input
| (coin, coin, the button held from before the start) holds the button
| through the 300 frames: 15 and 15, a score of 15 x 1000 + 15 x 1005 =
| 30075, and row 0 reads 15|15|0|0 in its first four numbers.

        .set FRAMES, 0x60000
        .set TICKS, 0x60002
        .set LASTFRAME, 0x60004
        .set SOUND, 0x60010
        .set MAP, 0x70000
        .set SPRITES, 0x80008
        .set PALETTE, 0x90000
        .set TIMER, 0xA0000
        .set INPUTS, 0xD0000
        .set TEXT, 0x397BD
        .set CREDIT, 0x60012
        .set GAMEFRAMES, 0x60014
        .set HELDFRAMES, 0x60016
        .set PREVINPUTS, 0x60018
        .set STARTED, 0x60144
        .set ENDED, 0x6053E
        .set COUNTER1, 0x60393
        .set COUNTER2, 0x60395
        .set COUNTER3, 0x60373
        .set COUNTER4, 0x60399
        .set HISCORES, 0x62CF0

        .text
        .org 0
        .long 0x0006F000                | supervisor stack
        .long start
        .org 0x64
        .long frame_irq                 | level 1: end of frame
        .long timer_irq                 | level 2: MC6840

        .org 0x400
start:
        move.w  #0x2700, %sr
        clr.l   FRAMES
        clr.l   LASTFRAME
        clr.b   SOUND

| Palette: colour index (l x 37 + 5) AND 0x1FF for palette word l.
        lea     PALETTE, %a1
        moveq   #0, %d0
1:      move.w  %d0, %d1
        mulu.w  #37, %d1
        addq.w  #5, %d1
        and.w   #0x1FF, %d1
        move.w  %d1, (%a1)+
        addq.w  #1, %d0
        cmp.w   #64, %d0
        bne.s   1b

| Background: entry e gets tile 1 + ((e + e / 32) AND 3) in colour group
| (e / 64) AND 3; every eighth entry is flipped.
        lea     MAP, %a1
        moveq   #0, %d0
2:      move.w  %d0, %d1
        lsr.w   #5, %d1
        add.w   %d0, %d1
        and.w   #3, %d1
        addq.w  #1, %d1
        move.b  #0, (%a1)
        move.b  %d1, 1(%a1)
        move.w  %d0, %d2
        lsr.w   #2, %d2
        and.w   #0x30, %d2
        move.w  %d0, %d3
        and.w   #7, %d3
        bne.s   3f
        or.w    #0x0C, %d2
3:      move.b  #0, 2(%a1)
        move.b  %d2, 3(%a1)
        addq.l  #4, %a1
        addq.w  #1, %d0
        cmp.w   #1024, %d0
        bne.s   2b

| Timer 0: control register 1 through the register select, interrupts on,
| latch 0x0FA0 = 4000 cycles.
        move.b  #0x01, TIMER+2          | control register 2: offset 0 is register 1
        move.b  #0x40, TIMER            | timer 0: interrupt on expiry
        move.b  #0x0F, TIMER+4
        move.b  #0xA0, TIMER+6

| Sprites: 0 moves with the frames, 1 is flipped, 2 follows the timer,
| 3 and 4 have y = 0 and y = 1 and are never drawn.
        lea     SPRITES, %a1
        move.b  #120, 1(%a1)
        move.b  #0x00, 3(%a1)
        move.b  #1, 5(%a1)
        move.b  #40, 7(%a1)
        move.b  #160, 9(%a1)
        move.b  #0x31, 11(%a1)          | flipped both ways, colour group 1
        move.b  #2, 13(%a1)
        move.b  #100, 15(%a1)
        move.b  #200, 17(%a1)
        move.b  #0x02, 19(%a1)
        move.b  #3, 21(%a1)
        move.b  #0, 23(%a1)
        move.b  #0, 25(%a1)
        move.b  #1, 29(%a1)
        move.b  #30, 31(%a1)
        move.b  #1, 33(%a1)
        move.b  #1, 37(%a1)
        move.b  #60, 39(%a1)

        move.w  #0x2000, %sr            | interrupts on

| The title's name: tiles 100 on over rows 22 to 24, columns 2 to 28,
| in colour group 3, below the sprites' paths.
        lea     MAP+4*(22*32+2), %a1
        lea     name_tiles, %a0
        moveq   #2, %d1
5:      moveq   #26, %d2
6:      move.b  (%a0)+, 1(%a1)
        move.b  #0x30, 3(%a1)
        addq.l  #4, %a1
        dbra    %d2, 6b
        lea     4*(32-27)(%a1), %a1
        dbra    %d1, 5b

main:
        move.w  FRAMES, %d0
        cmp.w   LASTFRAME, %d0
        beq.s   main
        move.w  %d0, LASTFRAME

| Sprite 0 walks across; sprite 2 sits where the timer tick count says.
        lea     SPRITES, %a1
        move.w  %d0, %d1
        add.w   %d1, %d1
        move.b  %d1, 7(%a1)
        move.w  TICKS, %d1
        move.b  %d1, 23(%a1)

| The twelve bytes of text at 0x397BD become tiles 0-11 of the top row,
| rows 3 and 4 hold the coin/start input and the player 1 joystick.
        lea     TEXT, %a0
        lea     MAP+4*32*2, %a1
        moveq   #11, %d1
4:      move.b  (%a0)+, 1(%a1)
        move.b  #0x30, 3(%a1)
        addq.l  #4, %a1
        dbra    %d1, 4b
        move.b  INPUTS, MAP+4*(32*3)+1
        move.b  INPUTS+0x10001, MAP+4*(32*4)+1
        bsr     game

| Every fourth frame a sound command from the table.
        move.w  %d0, %d1
        and.w   #3, %d1
        bne.s   main
        move.w  %d0, %d1
        lsr.w   #2, %d1
        and.w   #3, %d1
        lea     sound_table, %a0
        move.b  0(%a0,%d1.w), SOUND
        jsr     send_sound
        bra     main

| One frame of the game (above).
game:
        move.b  INPUTS, %d2
        move.b  PREVINPUTS, %d3
        move.b  %d2, PREVINPUTS
        tst.b   STARTED
        bne     10f
        btst    #0, %d2
        bne     12f
        btst    #0, %d3
        beq     12f
        tst.b   CREDIT
        bne     5f
        st      CREDIT
        rts
5:      clr.b   CREDIT
        clr.b   ENDED
        clr.b   COUNTER1
        clr.b   COUNTER2
        clr.b   COUNTER3
        clr.b   COUNTER4
        clr.w   GAMEFRAMES
        clr.w   HELDFRAMES
        st      STARTED
        rts
10:     btst    #5, INPUTS
        bne     11f
        addq.w  #1, HELDFRAMES
        cmp.w   #20, HELDFRAMES
        bne     11f
        clr.w   HELDFRAMES
        addq.b  #1, COUNTER1
        addq.b  #1, COUNTER2
11:     addq.w  #1, GAMEFRAMES
        cmp.w   #300, GAMEFRAMES
        bne     12f
        move.b  COUNTER1, HISCORES+1
        move.b  COUNTER2, HISCORES+3
        move.b  COUNTER3, HISCORES+5
        move.b  COUNTER4, HISCORES+7
        clr.b   STARTED
        st      ENDED
12:     rts

sound_table:
        .byte   0x31, 0x45, 0x06, 0x12

name_tiles:                             | three rows of 27 tile numbers
        .byte   100, 101, 102, 103, 104, 105, 103, 104, 105
        .byte   106, 104, 105, 103, 104, 107, 108, 109, 107
        .byte   106, 104, 105, 106, 104, 107, 100, 101, 101
        .byte   110, 111, 112, 113, 101, 112, 113, 101, 112
        .byte   110, 111, 114, 115, 111, 116, 101, 117, 101
        .byte   110, 118, 114, 110, 111, 101, 113, 101, 101
        .byte   119, 101, 120, 121, 122, 123, 121, 122, 123
        .byte   119, 101, 101, 124, 122, 123, 101, 125, 101
        .byte   119, 126, 127, 128, 122, 127, 128, 122, 127

        .even
frame_irq:
        addq.w  #1, FRAMES
        rte

| Acknowledge timer 0: status, then its counter's high byte.
timer_irq:
        move.b  TIMER+2, %d6
        move.b  TIMER+4, %d6
        addq.w  #1, TICKS
        rte

| The program's one hand-over point to the sound board.
        .org    0xBB74
send_sound:
        move.b  SOUND, %d7
        rts
