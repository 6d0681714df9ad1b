| Home-made Hoopstrel program: draws a background, moves three sprites,
| programs timer 0 of the MC6840 and hands sound commands to the sound board
| at 0xBB74, the instruction that ends at 0xBB7A.
|
| RAM from 0x60000:  0x60000 frame count (word, level 1)
|                    0x60002 timer ticks (word, level 2)
|                    0x60010 the sound command for 0xBB74
| Nothing lives in the areas the start-up skip patches (0x1AD8-0x1BA5,
| 0x2F4D8-0x2FEBB, 0x397BD-0x397C8, 0x3BD63-0x3BE20).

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

sound_table:
        .byte   0x31, 0x45, 0x06, 0x12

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
