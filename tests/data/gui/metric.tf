<?xml version="1.0" encoding="UTF-8"?>
<!-- A texture font with round widths for measuring: space 5, a 10, b 10, c 11, x 10, each line
     16 high. Every glyph shows the gold square of tiles.png. -->
<Font Image="../design/tiles.png">
  <Character Index="32"><Outlay X="0" Y="0" Width="5" Height="16"/><Source X="0" Y="0" Width="4" Height="4"/></Character>
  <Character Index="97"><Outlay X="0" Y="0" Width="10" Height="16"/><Source X="0" Y="0" Width="4" Height="4"/></Character>
  <Character Index="98"><Outlay X="0" Y="0" Width="10" Height="16"/><Source X="0" Y="0" Width="4" Height="4"/></Character>
  <Character Index="99"><Outlay X="0" Y="0" Width="11" Height="16"/><Source X="0" Y="0" Width="4" Height="4"/></Character>
  <Character Index="120"><Outlay X="0" Y="0" Width="10" Height="16"/><Source X="0" Y="0" Width="4" Height="4"/></Character>
</Font>
