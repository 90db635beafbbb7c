\version "2.24.0"
\header { title = "Kirvo example" tagline = ##f }
\score {
  \relative c' { \tempo 4 = 120 c4 d e f | g a b c | c b a g | f e d c | c1 \bar "|." }
  \layout { }
  \midi { }
}
