! A Fortran client through the module zelk: each kind of argument (value,
! out value, array, text with its length, text with a count, text written
! back) reaches the libraries and comes back as the C side gives it.
program client_test
  use zelk
  implicit none
  interface
    ! Types the answer into the next input box and clicks OK (answer.cpp).
    subroutine type_answer(text, length) bind(C, name='zelk_test_type_answer')
      use, intrinsic :: iso_c_binding, only: c_char, c_int32_t
      character(kind=c_char), intent(in) :: text(*)
      integer(c_int32_t), value :: length
    end subroutine type_answer
  end interface
  integer :: failures = 0
  real :: depth(5) = [3.0, 50.0, 98.0, 0.0, 0.0]
  real :: x, y, f, wide, part, twice, narrow, broad
  character(len=8) :: text
  character(len=3) :: cells(3)
  character(len=20) :: face
  character(len=6) :: format
  character(len=12) :: answer
  character(len=4) :: answers(2)
  integer :: n

  ! An array written back: SCALE stores the first value and the step.
  call SCALE(depth, 10.0, 3, 1)
  call expect(abs(depth(4)) < 1e-6 .and. abs(depth(5) - 10.0) < 1e-6, 'SCALE stores 0 and 10')

  ! A text written back into a longer variable is blank-filled; into a
  ! shorter one it is cut there, and its neighbour keeps its characters.
  text = 'xxxxxxxx'
  call NUM2TEXT(3.14159, 2, text, n)
  call expect(text == '3.14    ' .and. n == 4, 'NUM2TEXT writes 3.14, blank-filled')
  cells = 'zzz'
  call NUM2TEXT(-12345.678, 3, cells(2), n)
  call expect(cells(2) == '-12' .and. n == 3 .and. cells(3) == 'zzz', &
              'NUM2TEXT cut at the end of a short variable')

  call STARTZELK('Fortran client test')
  call PLOTS(1, 'Fortran', 0.0, 0.0, 1.0, 1.0)

  ! Values in, out values back.
  call PLOT(2.5, 3.5, 3)
  call WHERE(x, y, f)
  call expect(abs(x - 2.5) < 1e-4 .and. abs(y - 3.5) < 1e-4 .and. f > 0.0, &
              'WHERE gives the pen PLOT moved to')
  call AXIS(2.0, 2.0, 'Depth', 5, 10.0, 0.0, depth(4), depth(5))
  call WHERE(x, y, f)
  call expect(abs(x - 12.0) < 1e-3 .and. abs(y - 2.0) < 1e-3, 'AXIS ends at its far end')

  ! A text with a count: only count characters are measured.
  call TEXTWIDTH(0.5, 'WIDE TEXT', 9, wide)
  call TEXTWIDTH(0.5, 'WIDE TEXT', 4, part)
  call TEXTWIDTH(1.0, 'WIDE TEXT', 9, twice)
  call expect(wide > part .and. part > 0.0, 'TEXTWIDTH measures count characters')
  call expect(abs(twice - 2.0 * wide) < 0.15 * wide, 'TEXTWIDTH grows with the height')

  ! A text with its length: the face in a blank-filled variable is Courier,
  ! whose letters are all as wide; the trailing blanks are not the name.
  face = 'Courier'
  call SETFONT(face)
  call TEXTWIDTH(0.5, 'iiii', 4, narrow)
  call TEXTWIDTH(0.5, 'WWWW', 4, broad)
  call expect(abs(narrow - broad) < 1e-3 .and. narrow > 0.0, 'SETFONT takes Courier')
  call SETFONT('Times New Roman')
  call TEXTWIDTH(0.5, 'iiii', 4, narrow)
  call TEXTWIDTH(0.5, 'WWWW', 4, broad)
  call expect(narrow < 0.6 * broad, 'SETFONT takes Times New Roman')

  ! Texts written back by the input box: blank-filled in a long variable,
  ! cut at the end of a short one.
  answer = 'old answer'
  call type_answer('Ada', 3)
  call INPUTBOX('Your name:', 'Fortran', answer)
  call expect(answer == 'Ada         ', 'INPUTBOX writes Ada, blank-filled')
  answers = 'zzzz'
  call type_answer('Lovelace', 8)
  call INPUTBOX('Your name:', 'Fortran', answers(1))
  call expect(answers(1) == 'Love' .and. answers(2) == 'zzzz', 'INPUTBOX cut at the end')

  ! A format without a count: only its own characters are read (under the
  ! sanitizers a read past the variable stops the test here).
  format = '(F8.2)'
  call POST(0.0, 0.0, 10.0, 10.0, 2.0, 2.0, 12.0, 12.0, [5.0], [5.0], [1234.5], 1, 3, format, &
            0.3)

  call WENDPLOT(1)
  call WCLOSE(1)
  print '(I0, A)', failures, ' failed'
  if (failures > 0) error stop 1

contains

  subroutine expect(ok, what)
    logical, intent(in) :: ok
    character(*), intent(in) :: what
    if (.not. ok) then
      failures = failures + 1
      print '(2A)', 'failed: ', what
    end if
  end subroutine expect

end program client_test
