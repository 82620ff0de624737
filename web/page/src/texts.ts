// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every text the page shows or speaks, in one place so that translations can
// come later; the words are the desktop program's where the same thing is
// said.

const colourWords = ['Red', 'Blue', 'Green', 'Yellow'];

export function colourText(colour: number): string {
  return colourWords[colour] ?? '';
}

export function coloursText(colours: number[]): string {
  const names = colours.map(colourText);
  if (names.length === 0) return '';
  let text = names.pop()!;
  if (names.length > 0) text = `${names.pop()} and ${text}`;
  while (names.length > 0) text = `${names.pop()}, ${text}`;
  return text;
}

export const texts = {
  title: 'Brisko Qorva',
  notPrivate:
    'This connection is not private: anyone on this network can read what the page and the game say to each other. Every die is still checked at the end.',
  loading: 'Loading the game...',
  engineFailed: 'The game could not be loaded in this browser.',
  // Joining by link.
  joinHeading: 'Join a game',
  yourName: 'Your name:',
  defaultName: 'Player',
  join: 'Join',
  nameRules: 'A name has at most 32 characters and no control characters.',
  joining: 'Joining the game...',
  badLink: 'That is not an invitation: the code in this address is not a room code.',
  // Opening a room.
  hostHeading: 'Host a game',
  hostIntro: 'Choose who plays each colour, then open the game and send the invitation to your friends.',
  plays: (colour: number) => colourText(colour),
  playsName: (colour: number) => `${colourText(colour)} plays`,
  playerName: (colour: number) => `${colourText(colour)} player's name`,
  whoPlays: (colour: number) => `Who plays ${colourText(colour)}`,
  defaultPlayerName: (colour: number) => `Player ${colour + 1}`,
  here: 'Here',
  computer: 'Computer',
  strongComputer: 'Strong computer',
  friend: 'Friend',
  host: 'Host',
  tooFewPlayers: 'Choose at least two colours.',
  opening: 'Opening a game on the server...',
  invitation: 'Invitation:',
  copy: 'Copy',
  copyName: 'Copy the invitation',
  copied: 'The invitation is copied.',
  players: 'Players:',
  start: 'Start',
  startHint: "Starts the game; a friend's seat nobody has taken is played by the computer.",
  gameOpen: 'The game is open: send the invitation to your friends, then press Start.',
  waitingForHost: 'Waiting for the host to start the game.',
  nonceMissing: "A friend's game has not sent its share of the dice yet. Press Start again in a moment.",
  newGame: 'New game',
  leave: 'Leave the game',
  // Seat list.
  seatLine: (colour: number, who: string) => `${colourText(colour)}: ${who}`,
  noName: 'a player without a name',
  theComputer: 'the computer',
  theStrongComputer: 'the strong computer',
  computerNamed: (name: string) => `${name} (computer)`,
  strongComputerNamed: (name: string) => `${name} (strong computer)`,
  waitingForFriend: 'waiting for a friend',
  connectionLostSeat: (name: string) => `${name} (connection lost)`,
  untaken: 'the computer plays (no friend joined)',
  seatLeft: (name: string) => `${name} left; the computer plays on`,
  seatAway: (name: string) => `${name} — the computer plays until ${name} returns (away)`,
  seatIdle: (name: string) => `${name} — the computer plays until ${name} plays again (did not play in time)`,
  seatComputerForNow: (name: string) => `${name} — the computer plays for now`,
  you: (name: string) => `${name} (you)`,
  // The game.
  rollDice: 'Roll Dice',
  autoRolling: 'Automatic Rolling',
  takeSeatBack: 'Take my seat back',
  takeSeatBackHint: 'You play your colour again instead of the computer.',
  sound: 'Sound',
  music: 'Music',
  board: 'Board',
  sideBar: 'Side bar',
  news: 'News',
  connected: 'Connected.',
  connectedAgain: 'Connected again: the game goes on.',
  seatsYoursAgain: (colours: string) => `Your seats are yours again. ${colours}`,
  underWay: (colours: string) => `The game is under way. ${colours}`,
  youPlay: (colours: number[]) =>
    colours.length === 0 ? 'You play no colour: you watch the game.' : `You play ${coloursText(colours)}.`,
  connectionLost: 'The connection is lost; trying again...',
  outOfStep: 'This board went out of step with the server; joining again to catch up...',
  takingBack: 'Taking back your seats in this game...',
  countdown: (colour: number, seconds: number) =>
    `Your move with ${colourText(colour)}: the computer plays it in ${seconds} ${seconds === 1 ? 'second' : 'seconds'} unless you act.`,
  // What happens on the board, as the desktop's screen reader tells it.
  rolled: (who: string, face: number) => `${who} rolled ${face}.`,
  turnOf: (colour: number) => `${colourText(colour)}'s turn.`,
  moves: (who: string, from: string, to: string) => `${who} moves from ${from} to ${to}`,
  hits: (colour: number) => ` and hits a ${colourText(colour).toLowerCase()} piece`,
  pieceBack: (colour: number, to: string) => `${colourText(colour)} piece back to ${to}.`,
  won: (name: string, colour: number) => `${name || colourText(colour)} (${colourText(colour)}) has won the game!`,
  who: (colour: number, name: string) => (name ? `${colourText(colour)} (${name})` : colourText(colour)),
  // Squares and the side bar, for screen readers.
  trackSquare: (n: number) => `Track ${n}`,
  homeSquare: (colour: number, n: number) => `${colourText(colour)} home ${n}`,
  yardSquare: (colour: number, n: number) => `${colourText(colour)} yard ${n}`,
  squareEmpty: 'empty',
  squarePiece: (colour: number) => `${colourText(colour).toLowerCase()} piece`,
  squareLabel: (place: string, content: string) => `${place}: ${content}`,
  dieLabel: (colour: number, face: number) =>
    face === 0 ? `${colourText(colour)} die: blank` : `${colourText(colour)} die: ${face}`,
  markerLabel: (colour: number) => `${colourText(colour)}'s turn`,
  playerLabel: (colour: number, name: string, onTurn: boolean) =>
    `${colourText(colour)} player: ${name}${onTurn ? ', on turn' : ''}`,
  holding: (colour: number, from: string) => `Holding the ${colourText(colour).toLowerCase()} piece from ${from}:`,
  dropHere: 'drop here to move',
  staysHere: 'it stays where it is',
  noDropHere: 'no drop here',
  putBack: 'The piece is back where it was.',
  keysHelp:
    'Arrow keys move between squares; Home, End, Page Up and Page Down go to the pieces of the colour on turn; Space or Enter lifts a piece and drops it; Escape puts it back; Alt+R rolls; Alt+A switches automatic rolling.',
  // The end.
  diceFair: (rolls: number) =>
    `Every die of this game (${rolls} ${rolls === 1 ? 'roll' : 'rolls'}) was checked against the server's commitment: all are fair.`,
  diceUnfair: (problem: string) => `WARNING: the dice of this game do not match the server's commitment: ${problem}`,
  diceUnchecked: 'The dice of this game could not be checked: the server did not reveal its secret.',
  diceChecking: 'Checking the dice...',
};

// The desktop's words for the end of a game or of a connection.
export function endText(reason: string, welcomed: boolean): string {
  switch (reason) {
    case 'already-started':
      return 'This game has already started; a new player cannot join it.';
    case 'unsupported-version':
      return 'Not connected: the server runs another version of Brisko Qorva.';
    case 'no-such-room':
    case 'bad-token':
      return 'No game is open with this invitation\'s code: the game may have ended, or the invitation is mistyped.';
    case 'room-full':
    case 'seat-taken':
      return "Every friend's seat in this game is taken.";
    case 'too-many-failures':
      return 'Too many failed attempts from this computer. Try again in a few minutes.';
    case 'server-full':
      return 'The server is full. Try again later.';
    case 'too-many-rooms':
      return 'The server holds as many games as it can. Try again later.';
    case 'too-many-connections':
      return 'This computer has too many connections to the server. Close other games on it and try again.';
    case 'bad-name':
      return 'The server does not accept that name.';
    case 'too-few-players':
      return 'Choose at least two colours.';
    case 'server-shutdown':
      return "The game's server has closed.";
    case 'server-gone':
      return "The host has left or the game's server cannot be reached any more.";
    case 'host-left':
      return 'The host closed the game before it started.';
    case 'not-started':
      return 'The game was not started within half an hour, so its server closed it.';
    case 'empty':
      return 'Nobody was connected to the game for five minutes, so its server closed it.';
    case 'replaced':
      return 'Your seats in this game are now played from another window that joined with them.';
    case 'left':
      return 'You left the network game.';
    case 'game-over':
      return welcomed ? 'The game is over and its room has closed.' : 'This game is already over.';
    case 'room-ended':
      return "The game's room has closed.";
    default:
      return welcomed
        ? 'The network game has ended: the connection to its server is lost.'
        : 'Could not connect to the game\'s server. Check that the host is hosting the game now.';
  }
}

// The desktop's seat news: who lost the connection, who is back, whom the
// computer plays for.
export const seatTexts = {
  youIdle: (c: number) =>
    `You did not move in time: the computer plays ${colourText(c)} for you. Roll, or press Take my seat back, to play it again.`,
  youAway: (c: number) =>
    `The computer plays ${colourText(c)} for you. Roll, or press Take my seat back, to play it again.`,
  idle: (who: string, c: number) => `${who} did not move in time: the computer plays ${colourText(c)} until ${who} is back.`,
  left: (who: string, c: number) => `${who} has left the game: the computer plays ${colourText(c)}.`,
  away: (who: string, c: number) => `${who} is away: the computer plays ${colourText(c)} until ${who} is back.`,
  youAgain: (c: number) => `You play ${colourText(c)} again.`,
  backAndPlays: (who: string, c: number) => `${who} is back and plays ${colourText(c)} again.`,
  lostComputer: (who: string, c: number) => `${who} (${colourText(c)}) has lost the connection.`,
  lost: (who: string, c: number) =>
    `${who} (${colourText(c)}) has lost the connection. The computer plays ${colourText(c)} if ${who} is not back soon.`,
  back: (who: string, c: number) => `${who} (${colourText(c)}) is back.`,
};
