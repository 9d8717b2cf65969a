; Mirtal 32's own demo cartridge: a title, a walled playfield, a player steered with the
; joypad, bouncing balls, two birds, a coin to catch and a status line, all driven from
; the NMI. NROM: one 16 KiB program page (seen at $8000 and $C000), one character page.

.setcpu "6502"

PPU_CTRL   = $2000
PPU_MASK   = $2001
PPU_STATUS = $2002
OAM_ADDR   = $2003
PPU_SCROLL = $2005
PPU_ADDR   = $2006
PPU_DATA   = $2007
OAM_DMA    = $4014
JOYPAD1    = $4016

CTRL_RUN   = $88            ; NMI on, sprites from $1000, background from $0000, step 1
MASK_RUN   = $1E            ; background and sprites shown, left column included

BUTTON_A      = $80         ; joypad byte as read: A first, so A ends up in bit 7
BUTTON_B      = $40
BUTTON_UP     = $08
BUTTON_DOWN   = $04
BUTTON_LEFT   = $02
BUTTON_RIGHT  = $01

ATTR_BEHIND = $20
ATTR_MIRROR = $40

; Sprite tiles (pattern table 1).
SPR_PLAYER      = 1
SPR_PLAYER_WAVE = 2
SPR_BALL_RED    = 3
SPR_BALL_GREEN  = 4
SPR_BIRD_UP     = 5
SPR_BIRD_DOWN   = 6
SPR_COIN_A      = 7
SPR_COIN_B      = 8
SPR_GHOST       = 9

; Sprite slots. Later slots cover earlier ones, so the player comes last.
SLOT_GHOST  = 0
SLOT_BALLS  = 1
SLOT_BIRDS  = 5
SLOT_COIN   = 7
SLOT_PLAYER = 8
BALLS = 4
BIRDS = 2

; The playfield inside the walls, as sprite positions (top-left pixel).
X_MIN = 8
X_MAX = 240
Y_MIN = 64
Y_MAX = 184

GHOST_Y   = 16              ; over the title
GHOST_MIN = 56
GHOST_MAX = 192

STATUS_ROW   = 26
STATUS_ADDR  = $2000 + STATUS_ROW * 32
STATUS_X     = 3            ; columns of the numbers in the status line
STATUS_Y     = 8
STATUS_SCORE = 18
STATUS_TIME  = 27

.segment "HEADER"
    .byte "NES", $1A
    .byte 1                 ; program pages
    .byte 1                 ; character pages
    .byte $00, $00          ; mapper 0
    .res 8, 0

.segment "TITLE"
    .byte "Mirtal 32 demo"

.segment "ZEROPAGE"
ptr:         .res 2
temp:        .res 1
speed:       .res 1
limit_lo:    .res 1
limit_hi:    .res 1
pad:         .res 1
frame:       .res 2         ; NMIs taken since the picture was switched on

; Everything below is set from start_state.
state:
player_x:    .res 1
player_y:    .res 1
player_attr: .res 1
player_tile: .res 1
ball_x:      .res BALLS
ball_y:      .res BALLS
ball_dx:     .res BALLS
ball_dy:     .res BALLS
bird_x:      .res BIRDS
bird_dx:     .res BIRDS
ghost_x:     .res 1
ghost_dx:    .res 1
coin_x:      .res 1
coin_y:      .res 1
score:       .res 2         ; tens, ones
rng:         .res 1
state_end:

.segment "OAM"
oam:         .res 256

.segment "BSS"
status:      .res 32        ; the status line as tile numbers, written out at every NMI

.segment "CODE"

reset:
    sei
    cld
    ldx #$FF
    txs
    inx
    stx PPU_CTRL            ; no NMI and no picture while we set up
    stx PPU_MASK
    jsr wait_vblank

    txa
@clear_ram:
    sta $0000,x
    sta $0100,x
    sta $0300,x
    sta $0400,x
    sta $0500,x
    sta $0600,x
    sta $0700,x
    inx
    bne @clear_ram
    lda #$F0                ; below the picture: unused sprites stay hidden
@hide_sprites:
    sta oam,x
    inx
    bne @hide_sprites
    jsr wait_vblank

    jsr load_screen
    ldx #state_end - state - 1
@init_state:
    lda start_state,x
    sta state,x
    dex
    bpl @init_state
    ldx #31
@init_status:
    lda status_template,x
    sta status,x
    dex
    bpl @init_status
    jsr fill_status
    jsr fill_oam
    lda #>oam               ; sprites in place before the first picture: a sprite left at
    sta OAM_DMA             ; (0, 0) would leave its square behind

    jsr wait_vblank
    lda #0
    sta PPU_SCROLL
    sta PPU_SCROLL
    lda #CTRL_RUN
    sta PPU_CTRL
    lda #MASK_RUN
    sta PPU_MASK
idle:
    jmp idle                ; from here on everything happens in the NMI

wait_vblank:
    bit PPU_STATUS
@wait:
    bit PPU_STATUS
    bpl @wait
    rts

; The name table at $2000: 960 tile numbers and 64 attribute bytes.
load_screen:
    lda #>$2000
    sta PPU_ADDR
    lda #<$2000
    sta PPU_ADDR
    lda #<screen
    sta ptr
    lda #>screen
    sta ptr+1
    ldx #4
    ldy #0
@copy:
    lda (ptr),y
    sta PPU_DATA
    iny
    bne @copy
    inc ptr+1
    dex
    bne @copy
    rts

nmi:
    pha
    txa
    pha
    tya
    pha

    lda #0                  ; the picture first, while the frame is blank
    sta OAM_ADDR
    lda #>oam
    sta OAM_DMA
    lda #>STATUS_ADDR
    sta PPU_ADDR
    lda #<STATUS_ADDR
    sta PPU_ADDR
    ldx #0
@status:
    lda status,x
    sta PPU_DATA
    inx
    cpx #32
    bne @status
    lda #0
    sta PPU_SCROLL
    sta PPU_SCROLL
    lda #CTRL_RUN
    sta PPU_CTRL

    jsr read_pad            ; then the next frame
    jsr move_player
    jsr move_balls
    jsr move_birds
    jsr move_ghost
    jsr take_coin
    inc frame
    bne @counted
    inc frame+1
@counted:
    jsr fill_oam
    jsr fill_status

    pla
    tay
    pla
    tax
    pla
irq:
    rti

; Strobe, then eight reads of one button each (bit 0): A, B, Select, Start, Up, Down,
; Left, Right.
read_pad:
    lda #1
    sta JOYPAD1
    lda #0
    sta JOYPAD1
    ldx #8
@button:
    lda JOYPAD1
    lsr a
    rol pad
    dex
    bne @button
    rts

; One pixel a frame, two with B held; facing where it last went; waving with A.
move_player:
    ldy #1
    bit pad
    bvc @walk
    ldy #2
@walk:
    sty speed

    lda #X_MIN
    ldy #X_MAX
    jsr set_limits
    lda pad
    and #BUTTON_RIGHT
    beq @not_right
    lda speed
    sta temp
    lda player_x
    jsr step_within
    sta player_x
    lda #0
    sta player_attr
@not_right:
    lda pad
    and #BUTTON_LEFT
    beq @not_left
    lda speed
    jsr negate_into_temp
    lda player_x
    jsr step_within
    sta player_x
    lda #ATTR_MIRROR
    sta player_attr
@not_left:

    lda #Y_MIN
    ldy #Y_MAX
    jsr set_limits
    lda pad
    and #BUTTON_DOWN
    beq @not_down
    lda speed
    sta temp
    lda player_y
    jsr step_within
    sta player_y
@not_down:
    lda pad
    and #BUTTON_UP
    beq @not_up
    lda speed
    jsr negate_into_temp
    lda player_y
    jsr step_within
    sta player_y
@not_up:

    lda #SPR_PLAYER
    bit pad
    bpl @tile
    lda #SPR_PLAYER_WAVE
@tile:
    sta player_tile
    rts

; Balls, birds and the ghost turn round at the walls.
move_balls:
    ldx #BALLS - 1
@ball:
    lda #X_MIN
    ldy #X_MAX
    jsr set_limits
    lda ball_dx,x
    sta temp
    lda ball_x,x
    jsr step_within
    sta ball_x,x
    bcc @move_y
    lda temp
    jsr negate_into_temp
    sta ball_dx,x
@move_y:
    lda #Y_MIN
    ldy #Y_MAX
    jsr set_limits
    lda ball_dy,x
    sta temp
    lda ball_y,x
    jsr step_within
    sta ball_y,x
    bcc @next
    lda temp
    jsr negate_into_temp
    sta ball_dy,x
@next:
    dex
    bpl @ball
    rts

move_birds:
    lda #X_MIN
    ldy #X_MAX
    jsr set_limits
    ldx #BIRDS - 1
@bird:
    lda bird_dx,x
    sta temp
    lda bird_x,x
    jsr step_within
    sta bird_x,x
    bcc @next
    lda temp
    jsr negate_into_temp
    sta bird_dx,x
@next:
    dex
    bpl @bird
    rts

move_ghost:
    lda #GHOST_MIN
    ldy #GHOST_MAX
    jsr set_limits
    lda ghost_dx
    sta temp
    lda ghost_x
    jsr step_within
    sta ghost_x
    bcc @done
    lda temp
    jsr negate_into_temp
    sta ghost_dx
@done:
    rts

; The walls for step_within: A the lowest position, Y the highest.
set_limits:
    sta limit_lo
    sty limit_hi
    rts

; A := A + temp (a signed step), stopped at the walls; carry set when it met one.
step_within:
    clc
    adc temp
    cmp limit_lo
    bcc @low
    cmp limit_hi
    beq @inside
    bcs @high
@inside:
    clc
    rts
@low:
    lda limit_lo
    sec
    rts
@high:
    lda limit_hi
    sec
    rts

; temp := -A, and A with it.
negate_into_temp:
    eor #$FF
    clc
    adc #1
    sta temp
    rts

; The player touching the coin scores a point; the coin then hops somewhere else.
take_coin:
    jsr touching_coin
    bcs @done
    inc score+1
    lda score+1
    cmp #10
    bcc @place
    lda #0
    sta score+1
    inc score
    lda score
    cmp #10
    bcc @place
    lda #0
    sta score
@place:
    jsr random
    and #$7F
    sta temp
    jsr random
    and #$3F
    clc
    adc temp
    adc #24                 ; 24..214
    sta coin_x
    jsr random
    and #$3F
    sta temp
    jsr random
    and #$37
    clc
    adc temp
    adc #Y_MIN              ; Y_MIN..Y_MIN+118
    sta coin_y
    jsr touching_coin
    bcc @place
@done:
    rts

; Carry clear when the player's square overlaps the coin's.
touching_coin:
    lda coin_x
    sta temp
    lda player_x
    jsr distance
    cmp #8
    bcs @far
    lda coin_y
    sta temp
    lda player_y
    jsr distance
    cmp #8
@far:
    rts

; A := |A - temp|.
distance:
    sec
    sbc temp
    bcs @positive
    eor #$FF
    adc #1
@positive:
    rts

; Eight-bit Galois shift register, never 0.
random:
    lda rng
    asl a
    bcc @keep
    eor #$1D
@keep:
    sta rng
    rts

fill_oam:
    lda #GHOST_Y
    sta oam + SLOT_GHOST * 4
    lda #SPR_GHOST
    sta oam + SLOT_GHOST * 4 + 1
    lda #ATTR_BEHIND        ; behind the background
    sta oam + SLOT_GHOST * 4 + 2
    lda ghost_x
    sta oam + SLOT_GHOST * 4 + 3

    ldx #0
    ldy #SLOT_BALLS * 4
@ball:
    lda ball_y,x
    sta oam,y
    lda ball_tiles,x
    sta oam + 1,y
    lda #0
    sta oam + 2,y
    lda ball_x,x
    sta oam + 3,y
    iny
    iny
    iny
    iny
    inx
    cpx #BALLS
    bne @ball

    ldx #0
    ldy #SLOT_BIRDS * 4
@bird:
    sty temp                ; y from the bob table
    lda frame
    lsr a
    lsr a
    clc
    adc bird_phase,x
    and #7
    tay
    lda bob,y
    ldy temp
    clc
    adc bird_base_y,x
    sta oam,y
    lda frame               ; wings
    eor bird_phase,x
    and #8
    beq @wings_up
    lda #SPR_BIRD_DOWN
    bne @wings
@wings_up:
    lda #SPR_BIRD_UP
@wings:
    sta oam + 1,y
    lda bird_dx,x           ; flying left: mirrored
    and #$80
    lsr a
    sta oam + 2,y
    lda bird_x,x
    sta oam + 3,y
    iny
    iny
    iny
    iny
    inx
    cpx #BIRDS
    bne @bird

    lda coin_y
    sta oam + SLOT_COIN * 4
    lda frame
    and #16
    beq @coin_face
    lda #SPR_COIN_B
    bne @coin
@coin_face:
    lda #SPR_COIN_A
@coin:
    sta oam + SLOT_COIN * 4 + 1
    lda #0
    sta oam + SLOT_COIN * 4 + 2
    lda coin_x
    sta oam + SLOT_COIN * 4 + 3

    lda player_y
    sta oam + SLOT_PLAYER * 4
    lda player_tile
    sta oam + SLOT_PLAYER * 4 + 1
    lda player_attr
    sta oam + SLOT_PLAYER * 4 + 2
    lda player_x
    sta oam + SLOT_PLAYER * 4 + 3
    rts

fill_status:
    lda player_x
    ldx #STATUS_X
    jsr put_hex
    lda player_y
    ldx #STATUS_Y
    jsr put_hex
    lda frame+1
    ldx #STATUS_TIME
    jsr put_hex
    lda frame
    ldx #STATUS_TIME + 2
    jsr put_hex
    lda score
    ora #'0' + $80
    sta status + STATUS_SCORE
    lda score+1
    ora #'0' + $80
    sta status + STATUS_SCORE + 1
    rts

; A as two hexadecimal digits at status[X], status[X+1].
put_hex:
    pha
    lsr a
    lsr a
    lsr a
    lsr a
    tay
    lda hex_digits,y
    sta status,x
    pla
    and #$0F
    tay
    lda hex_digits,y
    sta status + 1,x
    rts

.segment "RODATA"

start_state:
    .byte 120, 120, 0, SPR_PLAYER           ; player x, y, attributes, tile
    .byte 40, 200, 96, 152                  ; balls: x
    .byte 80, 100, 150, 176                 ;        y
    .byte 1, <-1, 2, <-2                    ;        x step
    .byte 1, 2, <-1, <-2                    ;        y step
    .byte X_MIN, X_MAX                      ; birds: x
    .byte 1, <-1                            ;        x step
    .byte GHOST_MIN, 1                      ; ghost x, step
    .byte 176, 96                           ; coin x, y
    .byte 0, 0                              ; score
    .byte $5A                               ; random seed
start_state_end:
.assert start_state_end - start_state = state_end - state, error, "start_state does not match state"

ball_tiles:  .byte SPR_BALL_RED, SPR_BALL_GREEN, SPR_BALL_RED, SPR_BALL_GREEN
bird_base_y: .byte 76, 160
bird_phase:  .byte 0, 12
bob:         .byte 0, 1, 2, 3, 3, 2, 1, 0

.include "screen.inc"

.segment "VECTORS"
    .word nmi, reset, irq

.include "chr.s"
